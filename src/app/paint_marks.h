#pragma once
// Timing marks for the start-up benchmark (bench/startup): one line on stderr when a top-level
// window has been painted for the first time and when a mouse button is released, each with the
// monotonic clock and the process's CPU time so far. Only the benchmark's builds install them
// (qingwu_marked and the bare Qt program); the program itself takes nothing from its environment.
#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace app {

class PaintMarks : public QObject {
 public:
  static void install() { qApp->installEventFilter(new PaintMarks(qApp)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease && watched->isWindowType()) {
      mark("release", "");
    } else if (e->type() == QEvent::Paint) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->isWindow() && w->windowHandle() && !painted_.contains(w->windowHandle()->winId())) {
        painted_.insert(w->windowHandle()->winId());
        // Marked once the paint and its flush to the screen are done.
        const QByteArray name = w->objectName().toUtf8();
        QMetaObject::invokeMethod(this, [this, name] { mark("paint", name.constData()); }, Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  using QObject::QObject;
  static void mark(const char* what, const char* name) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const long long cpu_us = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
    std::fprintf(stderr, "@mark %s %lld %lld %s\n", what, static_cast<long long>(ns), cpu_us, name);
    std::fflush(stderr);
  }
  QSet<WId> painted_;
};

}  // namespace app
