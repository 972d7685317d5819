#!/usr/bin/env python3
"""A TLS server on 127.0.0.1 whose certificate is self-signed, for test programs that cannot make one
themselves (the Windows suite under Wine). It counts the handshakes that completed and the requests
that arrived over TLS, and tells them on a plain-HTTP port: GET / answers "<handshakes> <requests>".

    tls_host_server.py PORT_FILE    writes "<tls port> <plain port>" to PORT_FILE once both listen
"""
import http.server
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import threading

counts = {"handshakes": 0, "requests": 0}
lock = threading.Lock()


def self_signed(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
    return cert, key


def serve_tls(listener, context):
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handle_tls, args=(conn, context), daemon=True).start()


def handle_tls(conn, context):
    conn.settimeout(5)
    try:
        with context.wrap_socket(conn, server_side=True) as tls:
            with lock:
                counts["handshakes"] += 1
            if tls.recv(65536):
                with lock:
                    counts["requests"] += 1
                tls.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
    except (OSError, ssl.SSLError):
        pass  # the client refused the certificate


class Counts(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with lock:
            body = ("%d %d" % (counts["handshakes"], counts["requests"])).encode()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    with tempfile.TemporaryDirectory() as folder:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*self_signed(folder))
    listener = socket.create_server(("127.0.0.1", 0))
    threading.Thread(target=serve_tls, args=(listener, context), daemon=True).start()
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Counts)
    with open(sys.argv[1] + ".part", "w") as f:
        f.write("%d %d\n" % (listener.getsockname()[1], plain.server_address[1]))
    os.replace(sys.argv[1] + ".part", sys.argv[1])
    plain.serve_forever()


if __name__ == "__main__":
    main()
