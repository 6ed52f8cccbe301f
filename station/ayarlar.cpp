/*
 * Keeps the station's settings in one section, named after the computer, of a profile file.
 * LoadStationSettings fills StationState, creating the file or any missing keys with defaults.
 * SaveStationSettings writes only the values whose source window exists, through the installed
 * SettingsSources or the built-in WindowSources. ReadComputerName must run first, because every
 * read and write uses ComputerName as the section.
 */
#include "station/ayarlar.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/computername.h"
#include "platform/convert.h"
#include "platform/profile.h"
#include "station/datamodule.h"
#include "station/stationstate.h"
#include "station/windowrefs.h"

// Empty until ReadComputerName runs.
QString ComputerName;

namespace {

// An empty path selects the default file next to the program.
QString overriddenFile;
std::function<EditorSettings()> editorSettings;

// The station's own windows as the sources of the saved values.
class WindowSources : public SettingsSources {
 public:
  std::optional<EditorSettings> Editor() const override {
    // With no editor registered, Save skips fullscreen, renkvalue and kontrastvalue.
    if (!editorSettings) return std::nullopt;
    return editorSettings();
  }
  bool MainWindowExists() const override { return Form6 != nullptr; }
  std::optional<QString> CurrentRowChannelName() const override {
    if (!Form6 || !DataModule5) return std::nullopt;
    return CurrentKanalName(*DataModule5);
  }
};

// Not owned here: whoever installs the sources must keep them alive while they are installed.
SettingsSources* installedSources = nullptr;

QString readKey(const char* key) {
  return platform::ReadProfileString(StationSettingsFile(), ComputerName, QLatin1String(key));
}

void writeKey(const char* key, const QString& value) {
  platform::WriteProfileString(StationSettingsFile(), ComputerName, QLatin1String(key), value);
}

void loadExisting() {
  TStationState& s = StationState;
  const QString fullscreen = readKey("fullscreen");
  // A missing key and an empty value both count as unset and get the default.
  if (fullscreen.isEmpty()) {
    writeKey("fullscreen", QStringLiteral("false"));
    s.FullScreen = false;
  } else {
    s.FullScreen = platform::StrToBool(fullscreen);
  }

  s.CurrentChannelName = readKey("kanalismix");
  // Writing the empty value makes the key appear in the file.
  if (s.CurrentChannelName.isEmpty()) writeKey("kanalismix", QString());

  s.FramePath = readKey("cerceve");
  if (s.FramePath.isEmpty())
    writeKey("cerceve", QString());
  else if (!QFileInfo(s.FramePath).isFile())
    s.FramePath.clear();  // the file keeps the old path until the next save

  const QString colour = readKey("renkvalue");
  if (colour.isEmpty())
    writeKey("renkvalue", QStringLiteral("5"));  // the step keeps its value
  else
    s.ColourStep = platform::StrToInt(colour);

  const QString tone = readKey("kontrastvalue");
  if (tone.isEmpty())
    writeKey("kontrastvalue", QStringLiteral("1"));
  else
    s.ToneStep = platform::StrToInt(tone);
}

}  // namespace

QString StationSettingsFile() {
  if (!overriddenFile.isEmpty()) return overriddenFile;
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // For example, a program at /a/prog.bin gives /a/prog.ini; completeBaseName drops only the last
  // suffix.
  return program.absolutePath() + '/' + program.completeBaseName() + QStringLiteral(".ini");
}

void SetStationSettingsFile(const QString& path) { overriddenFile = path; }

void ReadComputerName() {
  ComputerName = platform::ComputerName();
  if (ComputerName.isEmpty()) ComputerName = QStringLiteral("localhost");
}

void LoadStationSettings() {
  if (QFileInfo(StationSettingsFile()).isFile()) return loadExisting();
  writeKey("fullscreen", QStringLiteral("false"));
  writeKey("kanalismix", QString());
  writeKey("renkvalue", QStringLiteral("5"));
  writeKey("kontrastvalue", QStringLiteral("1"));
  writeKey("cerceve", QString());
  // Save overwrites the defaults with the values of any windows that exist before they are loaded
  // back.
  SaveStationSettings();
  loadExisting();  // the file exists now: a successful write made it
}

void SaveStationSettings() {
  const SettingsSources& sources = settingsSources();
  if (const auto editor = sources.Editor()) {
    // Written as "true" or "false", which loadExisting reads back with StrToBool.
    writeKey("fullscreen", editor->fullScreen ? QStringLiteral("true") : QStringLiteral("false"));
    // The edit texts are stored as they are; a non-numeric text raises ConvertError at the next
    // load.
    writeKey("renkvalue", editor->colourStep);
    writeKey("kontrastvalue", editor->toneStep);
  }
  if (const auto name = sources.CurrentRowChannelName()) writeKey("kanalismix", *name);
  if (sources.MainWindowExists()) writeKey("cerceve", StationState.FramePath);
}

SettingsSources& settingsSources() {
  static WindowSources windows;
  // Installed sources take precedence; the static window sources are built on the first call.
  return installedSources ? *installedSources : windows;
}

void SetSettingsSources(SettingsSources* sources) { installedSources = sources; }

void SetChannelEditorSettings(std::function<EditorSettings()> read) {
  editorSettings = std::move(read);
}
