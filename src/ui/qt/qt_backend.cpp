#include "ui/qt/qt_backend.h"
