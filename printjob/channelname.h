#pragma once

// The rules of a channel's name that both programs apply: the trim, the name
// the channel editor stores, and the printer setup file under KNL that the
// editor writes and the server loads.

#include <QString>

namespace printjob {

// The name without the blanks and control characters at its ends: Unicode
// white space (the no-break space included) and control characters.
QString TrimChannelName(const QString& text);

// The name a save writes to `kanalismi`: the trimmed name, with "Bio - " in
// front for a biometric channel unless it already begins with "Bio".
QString StoredChannelName(const QString& typed, bool biometric);

// The name with its letter case folded by the Turkish rules, for comparing
// names without regard to letter case: İ folds to i and I to ı (the two
// Turkish i), every other letter to its Unicode lower case (Ş ş, Ğ ğ, Ç ç,
// Ö ö, Ü ü and the ASCII letters).
QString FoldedChannelName(const QString& name);

// Whether two names are the same without regard to letter case: by the
// Turkish rules, or upper-cased by the ordinary ones (I and ı both to I).
bool SameChannelName(const QString& a, const QString& b);

// Whether a name would lead its setup file out of KNL: a path separator,
// "..", or a control character in it.
bool LeavesSetupFolder(const QString& name);

// Why a trimmed channel name cannot name its setup file under KNL (the
// station's refusal), or an empty text when it can.
QString ChannelFileNameProblem(const QString& name);

// The setup file of a channel, "KNL/" + the trimmed name + ".cfg", relative
// to the program folder; empty when the name would leave KNL, so that no
// setup file outside it is ever opened.
QString ChannelSetupFile(const QString& name);

}  // namespace printjob
