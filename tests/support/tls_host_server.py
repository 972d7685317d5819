#!/usr/bin/env python3
"""TLS servers on 127.0.0.1 for test programs that cannot make certificates themselves (the Windows
suite under Wine), and a plain-HTTP port that tells what they saw.

  self-signed   a certificate for 127.0.0.1 that nobody vouches for
  wrong name    a certificate from the test root, naming another host (wrong.example)
  trusted       a certificate from the test root for 127.0.0.1; /ok answers "ok", any other path
                is redirected to the plain port's /from-https

The plain port answers:
  GET /         "<handshakes> <requests>" completed on the self-signed port
  GET /ports    "<wrong name port> <trusted port>"
  GET /root     the test root's certificate (DER), for a client to trust
  GET /counts   "<requests on the wrong-name port> <requests that reached /from-https>"

    tls_host_server.py PORT_FILE    writes "<self-signed port> <plain port>" to PORT_FILE once all
                                    listen; the server ends by itself after half an hour
"""
import http.server
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

LIFETIME_SECONDS = 30 * 60
counts = {"handshakes": 0, "requests": 0, "wrong_name": 0, "from_https": 0}
lock = threading.Lock()


def count(name):
    with lock:
        counts[name] += 1


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def certificates(folder):
    """The self-signed pair, the test root, and two pairs it signed: (cert, key) paths."""
    def path(name):
        return os.path.join(folder, name)

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", path("self.key"), "-out", path("self.pem"), "-days", "1",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1")
    openssl("req", "-x509", *ec, "-keyout", path("root.key"), "-out", path("root.pem"), "-days", "1",
            "-subj", "/CN=qingwu test root", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, san in (("wrong", "DNS:wrong.example"), ("trusted", "IP:127.0.0.1")):
        openssl("req", "-new", *ec, "-keyout", path(name + ".key"), "-out", path(name + ".csr"),
                "-subj", "/CN=" + san.split(":", 1)[1])
        with open(path(name + ".ext"), "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % san)
        openssl("x509", "-req", "-in", path(name + ".csr"), "-CA", path("root.pem"), "-CAkey", path("root.key"),
                "-CAcreateserial", "-days", "1", "-extfile", path(name + ".ext"), "-out", path(name + ".pem"))
    openssl("x509", "-in", path("root.pem"), "-outform", "DER", "-out", path("root.der"))
    with open(path("root.der"), "rb") as f:
        root = f.read()

    def context(name):
        c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        c.load_cert_chain(path(name + ".pem"), path(name + ".key"))
        return c

    return context("self"), context("wrong"), context("trusted"), root


def serve_tls(listener, context, answer):
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handle_tls, args=(conn, context, answer), daemon=True).start()


def handle_tls(conn, context, answer):
    conn.settimeout(5)
    try:
        with context.wrap_socket(conn, server_side=True) as tls:
            request = tls.recv(65536)
            if request:
                tls.sendall(answer(request))
    except (OSError, ssl.SSLError):
        pass  # the client refused the certificate


def self_signed_answer(request):
    count("requests")
    return b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"


def wrong_name_answer(request):
    count("wrong_name")
    return b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"


def trusted_answer(plain_port):
    def answer(request):
        target = request.split(b" ")[1] if request.count(b" ") >= 2 else b""
        if target == b"/ok":
            return b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"
        location = b"http://127.0.0.1:%d/from-https" % plain_port
        return b"HTTP/1.1 302 Found\r\nLocation: " + location + b"\r\nContent-Length: 0\r\n\r\n"
    return answer


class Plain(http.server.BaseHTTPRequestHandler):
    ports = b""
    root = b""

    def do_GET(self):
        with lock:
            told = {
                "/": b"%d %d" % (counts["handshakes"], counts["requests"]),
                "/ports": Plain.ports,
                "/root": Plain.root,
                "/counts": b"%d %d" % (counts["wrong_name"], counts["from_https"]),
            }
            if self.path == "/from-https":
                counts["from_https"] += 1
        body = told.get(self.path, b"")
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class CountingContext:
    """Counts the handshakes that completed on the self-signed port."""

    def __init__(self, context):
        self.context = context

    def wrap_socket(self, conn, server_side):
        tls = self.context.wrap_socket(conn, server_side=server_side)
        count("handshakes")
        return tls


def main():
    with tempfile.TemporaryDirectory() as folder:
        self_signed, wrong, trusted, Plain.root = certificates(folder)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Plain)
    plain_port = plain.server_address[1]
    listeners = [socket.create_server(("127.0.0.1", 0)) for _ in range(3)]
    for listener, context, answer in zip(listeners, (CountingContext(self_signed), wrong, trusted),
                                         (self_signed_answer, wrong_name_answer, trusted_answer(plain_port))):
        threading.Thread(target=serve_tls, args=(listener, context, answer), daemon=True).start()
    Plain.ports = b"%d %d" % (listeners[1].getsockname()[1], listeners[2].getsockname()[1])
    with open(sys.argv[1] + ".part", "w") as f:
        f.write("%d %d\n" % (listeners[0].getsockname()[1], plain_port))
    os.replace(sys.argv[1] + ".part", sys.argv[1])
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    time.sleep(LIFETIME_SECONDS)


if __name__ == "__main__":
    main()
