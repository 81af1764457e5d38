/*
 * Returns the installed platform, or else a static QtPlatform built on first use. setPlatform
 * stores a pointer it does not own.
 */
#include "ui/platform.h"

#include "ui/qt_platform.h"

namespace {
Platform *g_installed = nullptr;
}

Platform &platform() {
    static QtPlatform qtPlatform;
    return g_installed ? *g_installed : qtPlatform;
}

void setPlatform(Platform *p) { g_installed = p; }
