// The channel name rules that the station and the server share.
#include "printjob/channelname.h"

#include <gtest/gtest.h>

namespace printjob {
namespace {

TEST(ChannelRules, StoredName) {
  struct Case {
    const char* typed;
    bool bio;
    const char* stored;
  } cases[] = {
      {"  10x15 \t", false, "10x15"},       {"10x15", true, "Bio - 10x15"},
      {" Biometrik ", true, "Biometrik"},   {"Biometrik", false, "Biometrik"},
      {"bio kare", true, "Bio - bio kare"}, {"\x01Vesikalık\n", true, "Bio - Vesikalık"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredChannelName(QString::fromUtf8(c.typed), c.bio), QString::fromUtf8(c.stored))
        << c.typed;
  }
}

TEST(ChannelRules, NamesThatCannotNameASetupFile) {
  for (const char* bad : {"a/b", "a\\b", "..", "x..y", "a\tb", "a\x7f"}) {
    EXPECT_FALSE(ChannelFileNameProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
  }
  for (const char* good : {"10x15", "Bio - Vesikalık 4.5x6", "a.b"}) {
    EXPECT_TRUE(ChannelFileNameProblem(QString::fromUtf8(good)).isEmpty()) << good;
  }
  EXPECT_EQ(ChannelSetupFile(" Bio - X "), "KNL/Bio - X.cfg");
}

TEST(ChannelSetupFile, StaysInsideKnl) {
  EXPECT_EQ(ChannelSetupFile("  Vesikalık 6x4 \t"), "KNL/Vesikalık 6x4.cfg");
  EXPECT_EQ(ChannelSetupFile("K1\r\n"), "KNL/K1.cfg");
  for (const char* bad : {"../data", "a/b", "a\\b", "..", "x\x01y", "/etc/passwd"})
    EXPECT_EQ(ChannelSetupFile(QString::fromUtf8(bad)), QString()) << bad;
}

// The channel editor saves a channel's setup file under its stored name and
// the server looks it up by the kanalismi of the channel's jobs: whatever
// blanks and control characters the name was typed with, or a writer left
// around it, both come to the same file.
TEST(ChannelSetupFile, EditorAndServerAgreeOnTheFile) {
  struct Case {
    const char* typed;
    bool bio;
    const char* file;
  } cases[] = {
      {"10x15\u00a0", false, "KNL/10x15.cfg"},
      {"\u00a0\t10x15 ", false, "KNL/10x15.cfg"},
      {"Paket 2x2\r\n\u3000", false, "KNL/Paket 2x2.cfg"},
      {"Vesikalık\t", true, "KNL/Bio - Vesikalık.cfg"},
      {"\x01Vesikalık\x7f", true, "KNL/Bio - Vesikalık.cfg"},
      {"Bio - 4.5x6\u00a0\u0085", true, "KNL/Bio - 4.5x6.cfg"},
      {"\u2003Bio - 4.5x6", false, "KNL/Bio - 4.5x6.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString stored = StoredChannelName(QString::fromUtf8(c.typed), c.bio);
    EXPECT_TRUE(ChannelFileNameProblem(stored).isEmpty());
    EXPECT_EQ(ChannelSetupFile(stored), QString::fromUtf8(c.file));  // the editor's save
    for (const QString& kanalismi : {stored, stored + QChar(0xa0), QChar('\t') + stored})
      EXPECT_EQ(ChannelSetupFile(kanalismi), QString::fromUtf8(c.file));  // the server's lookup
  }
}

// Letter case folds by the Turkish rules (İ pairs with i and I with ı), and
// names that the ordinary upper case makes one are one too.
TEST(ChannelRules, NamesCompareWithoutRegardToTurkishLetterCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Şık Çiçek İğne Işık", "şık çiçek iğne ışık", true},
      {"Şık Çiçek İğne Işık", "ŞIK ÇİÇEK İĞNE IŞIK", true},
      {"ÖĞÜT ÜZÜM", "öğüt üzüm", true},
      {"Normal 15x10", "NORMAL 15X10", true},
      {"İzmir", "izmir", true},
      {"Işık", "ışık", true},
      {"Işık", "işik", true},  // both upper-case to IŞIK the ordinary way
      {"BIO", "bio", true},    // the same name to an ASCII keyboard
      {"İzmir", "ızmir", false},
      {"İzmir", "Izmir", false},
      {"Bio - Kare", "Bio - kare", true},
      {"Kare", "Kare ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameChannelName(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same)
        << c.a << " / " << c.b;
  }
  // One letter for one: the fold keeps the name's length.
  EXPECT_EQ(FoldedChannelName(QString::fromUtf8("İIŞĞÇÖÜ")), QString::fromUtf8("iışğçöü"));
}

}  // namespace
}  // namespace printjob
