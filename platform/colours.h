#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace platform {

// A colour identifier as the channels store it: a colour name of the table
// ("clBlack", "clMoneyGreen", "clBtnFace"..., any letter case), or a number,
// "$00BBGGRR" hexadecimal or decimal, with blue in the high and red in the low
// byte. System colours (high byte $FF) take the desktop's classic defaults;
// "clNone" is transparent. Anything else raises ConvertError.
QColor StringToColor(const QString& identifier);

// Every colour name of the table, standard, extended and system colours, in
// that order; the list of the channel editor's colour box.
QStringList ColourNames();

}  // namespace platform
