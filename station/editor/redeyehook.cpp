/*
 * Provides the red-eye hook with an empty body: every call returns at once.
 */
#include "station/editor/redeyehook.h"

void OpenRedEyeWindow(QWidget*, const QString&) {}
