#pragma once
#include "ui/ui.h"
