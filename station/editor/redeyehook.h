#pragma once

#include <QString>

class QWidget;

// Opens the red-eye window on photo for the multi-photo editor, which stays
// disabled until that window closes. The red-eye window fills this in; until
// it comes, the eye buttons open nothing.
void OpenRedEyeWindow(QWidget* editor, const QString& photo);
