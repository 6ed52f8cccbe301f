/*
 * Tests loading and saving the station settings against a file in a temporary folder, inside the
 * section named by ComputerName. The fixture points the settings code at that file and at
 * FakeSources, which tells a save which windows exist and what their controls hold. The load reads
 * the keys in file order into the global StationState and writes missing or empty defaults back to
 * the file. A key that fails to convert throws and leaves every later key unread. A save writes
 * only the keys whose window exists.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "station/ayarlar.h"
#include "station/mainwindow/mainwindow.h"
#include "station/stationstate.h"
#include "station/windowrefs.h"

namespace {

// Stands in for the windows: which exist, and what their controls hold.
class FakeSources : public SettingsSources {
 public:
  // When set, a save writes fullscreen, renkvalue and kontrastvalue from it unchecked; left empty,
  // those keys keep what the file holds.
  std::optional<EditorSettings> editor;
  bool mainWindow = true;
  // When set, a save writes it as kanalismix.
  std::optional<QString> rowName;

  std::optional<EditorSettings> Editor() const override { return editor; }
  bool MainWindowExists() const override { return mainWindow; }
  std::optional<QString> CurrentRowChannelName() const override { return rowName; }
};

class Settings : public ::testing::Test {
 protected:
  // ComputerName and StationState are globals shared by every test, so both are reset to give each
  // test the same section name and a blank state.
  void SetUp() override {
    // A fresh QTemporaryDir per test means the file is absent until the code or write() creates
    // it.
    ini = dir.filePath("RAVELTPRINT.ini");
    SetStationSettingsFile(ini);
    SetSettingsSources(&sources);
    ComputerName = "STUDIO-1";
    StationState = TStationState{};
  }
  // Unhooks the settings code so that it keeps no pointer to this fixture's sources and no path
  // inside the folder deleted with the fixture.
  void TearDown() override {
    SetSettingsSources(nullptr);
    SetStationSettingsFile(QString());
  }
  QByteArray file() const {
    QFile f(ini);
    // An absent file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // WriteOnly truncates, so the text replaces the whole file. A failed ASSERT returns only from
  // this helper.
  void write(const QByteArray& text) {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QString key(const char* k) const {
    // "?" comes back for a missing key, which tells an absent key apart from an empty one (see
    // cerceve in EmptyStepsGetTheirDefaultsInTheFileButKeepTheState).
    return platform::ReadProfileString(ini, ComputerName, k, "?");
  }

  QTemporaryDir dir;
  QString ini;
  FakeSources sources;
};

}  // namespace

TEST_F(Settings, FirstStartWritesTheDefaultSection) {
  // As at start: the main window exists, the data module not yet.
  LoadStationSettings();
  // The exact bytes pin both the key order and the default values, 5 and 1.
  EXPECT_EQ(file(),
            "[STUDIO-1]\nfullscreen=false\nkanalismix=\nrenkvalue=5\nkontrastvalue=1\ncerceve=\n");
  EXPECT_FALSE(StationState.FullScreen);
  EXPECT_EQ(StationState.CurrentChannelName, "");
  EXPECT_EQ(StationState.FramePath, "");
  EXPECT_EQ(StationState.ColourStep, 5);
  EXPECT_EQ(StationState.ToneStep, 1);
}

// Only the [STUDIO-1] section is read. The own default section is added after the other
// computer's, which stays byte for byte at the start of the file.
TEST_F(Settings, AnotherComputersSectionIsNeitherReadNorChanged) {
  const QByteArray other = "[STUDIO-2]\nfullscreen=true\nkanalismix=Vesikalik\nrenkvalue=9\n";
  write(other);
  LoadStationSettings();
  EXPECT_FALSE(StationState.FullScreen);
  EXPECT_EQ(StationState.CurrentChannelName, "");
  EXPECT_EQ(StationState.ColourStep, 0);  // written as "5", the step keeps its value
  EXPECT_TRUE(file().startsWith(other));
  EXPECT_EQ(key("renkvalue"), "5");
  EXPECT_EQ(key("kontrastvalue"), "1");
}

TEST_F(Settings, FullscreenIsReadAsThePlatformReadsABoolean) {
  struct Case {
    const char* text;
    bool value;
  };
  // One file is rewritten for every case, and the state is preset to the opposite value, so each
  // case proves the load set it.
  for (const Case& c : {Case{"TRUE", true}, Case{"True", true}, Case{"1", true}, Case{"-1", true},
                        Case{"false", false}, Case{"0", false}}) {
    write(QByteArray("[STUDIO-1]\nfullscreen=") + c.text + "\nrenkvalue=3\nkontrastvalue=2\n");
    StationState.FullScreen = !c.value;
    LoadStationSettings();
    EXPECT_EQ(StationState.FullScreen, c.value) << c.text;
  }
}

// fullscreen comes first, so "yes" throws before kanalismix is reached. In the second file
// kanalismix is read, then "5,5" throws at renkvalue, and kontrastvalue is never read.
TEST_F(Settings, AValueThatDoesNotConvertStopsTheLoadAtThatKey) {
  StationState.CurrentChannelName = "before";
  StationState.ColourStep = 7;
  write("[STUDIO-1]\nfullscreen=yes\nkanalismix=Normal\nrenkvalue=3\n");
  try {
    LoadStationSettings();
    FAIL() << "no conversion error";
  } catch (const platform::ConvertError& e) {
    EXPECT_TRUE(e.message().contains("'yes'")) << e.what();
  }
  EXPECT_EQ(StationState.CurrentChannelName, "before");  // not read after the failure
  EXPECT_EQ(StationState.ColourStep, 7);

  write("[STUDIO-1]\nfullscreen=true\nkanalismix=Normal\nrenkvalue=5,5\nkontrastvalue=4\n");
  EXPECT_THROW(LoadStationSettings(), platform::ConvertError);
  EXPECT_EQ(StationState.CurrentChannelName, "Normal");
  EXPECT_EQ(StationState.ToneStep, 0);
}

// Empty steps get 5 and 1 in the file, while the state keeps 7 and 3.
TEST_F(Settings, EmptyStepsGetTheirDefaultsInTheFileButKeepTheState) {
  StationState.ColourStep = 7;
  StationState.ToneStep = 3;
  write("[STUDIO-1]\nfullscreen=false\nkanalismix=Normal\nrenkvalue=\nkontrastvalue=\ncerceve=\n");
  LoadStationSettings();
  EXPECT_EQ(key("renkvalue"), "5");
  EXPECT_EQ(key("kontrastvalue"), "1");
  EXPECT_EQ(StationState.ColourStep, 7);
  EXPECT_EQ(StationState.ToneStep, 3);
  EXPECT_EQ(StationState.CurrentChannelName, "Normal");
  EXPECT_EQ(key("cerceve"), "");  // empty while kanalismix is not: written empty
  EXPECT_EQ(StationState.FramePath, "");
}

TEST_F(Settings, AFramePictureThatWasDeletedIsDroppedFromTheStateOnly) {
  // The non-ASCII name checks that the path survives the UTF-8 round trip through the file.
  const QString frame = dir.filePath("çerçeve.png");
  QFile(frame).open(QIODevice::WriteOnly);
  write(("[STUDIO-1]\nfullscreen=false\nkanalismix=A\nrenkvalue=5\nkontrastvalue=1\ncerceve=" +
         frame + "\n")
            .toUtf8());
  LoadStationSettings();
  EXPECT_EQ(StationState.FramePath, frame);
  QFile::remove(frame);
  // The picture is now gone: the load clears FramePath but leaves the key in the file as it was.
  LoadStationSettings();
  EXPECT_EQ(StationState.FramePath, "");
  EXPECT_EQ(key("cerceve"), frame);
  SaveStationSettings();  // the next save writes what the state holds
  EXPECT_EQ(key("cerceve"), "");
}

TEST_F(Settings, SaveWritesOnlyTheKeysWhoseWindowExists) {
  // First save: main window up, editor closed. The three editor keys stay as the file had them,
  // kanalismix comes from the row, and cerceve comes from the state.
  write("[STUDIO-1]\nfullscreen=true\nkanalismix=A\nrenkvalue=9\nkontrastvalue=8\ncerceve=\n");
  StationState.FramePath = "/frames/gold.png";
  sources.rowName = "Bio - Vesikalık";
  SaveStationSettings();  // channel editor closed
  EXPECT_EQ(key("fullscreen"), "true");
  EXPECT_EQ(key("renkvalue"), "9");
  EXPECT_EQ(key("kontrastvalue"), "8");
  EXPECT_EQ(key("kanalismix"), "Bio - Vesikalık");
  EXPECT_EQ(key("cerceve"), "/frames/gold.png");

  // Second save: editor open, main window gone. The editor values are written, and kanalismix and
  // cerceve keep the file's values.
  sources.mainWindow = false;
  sources.rowName.reset();
  sources.editor = EditorSettings{false, "12", "abc"};  // written as they stand, unchecked
  StationState.FramePath = "/elsewhere.png";
  SaveStationSettings();
  EXPECT_EQ(key("fullscreen"), "false");
  EXPECT_EQ(key("renkvalue"), "12");
  EXPECT_EQ(key("kontrastvalue"), "abc");
  EXPECT_EQ(key("kanalismix"), "Bio - Vesikalık");
  EXPECT_EQ(key("cerceve"), "/frames/gold.png");
  EXPECT_THROW(LoadStationSettings(), platform::ConvertError);  // the load rejects it
  // renkvalue was read before kontrastvalue "abc" threw.
  EXPECT_EQ(StationState.ColourStep, 12);
}

TEST_F(Settings, AnUnwritableFolderIsShownAtStartAndStartGoesOn) {
  // A plain file named "folder" makes the settings path unreachable, so every write to it fails.
  QFile(dir.filePath("folder")).open(QIODevice::WriteOnly);  // a file where the folder should be
  const QString unwritable = dir.filePath("folder/RAVELTPRINT.ini");
  SetStationSettingsFile(unwritable);
  SetSettingsSources(nullptr);  // the real windows: the form below
  platform::ScriptedDialogs dialogs;
  const QString cwd = QDir::currentPath();
  {
    TForm6 form;
    EXPECT_EQ(Form6, &form);
    // Constructing the form loads the settings. The failed write of the defaults shows one error
    // naming the path and leaves the state untouched.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(unwritable)) << dialogs.errors[0].toStdString();
    EXPECT_EQ(StationState.ColourStep, 0);
    form.show();
    EXPECT_TRUE(form.close());  // the failing save is shown, the window closes all the same
    EXPECT_EQ(dialogs.errors.size(), 2);
  }
  // Destroying the form clears the global reference.
  EXPECT_EQ(Form6, nullptr);
  EXPECT_FALSE(QFile::exists(unwritable));
  // Constructing TForm6 changes the working directory, so it is put back here.
  QDir::setCurrent(cwd);
}
