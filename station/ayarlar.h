#pragma once

#include <QString>
#include <functional>
#include <optional>

// The station's settings: a private-profile file next to the program
// (RAVELTPRINT.ini), one section per computer, five keys: fullscreen,
// kanalismix, cerceve, renkvalue, kontrastvalue. The values live in
// StationState.

// The section of this computer; set once at start by ReadComputerName.
extern QString ComputerName;

// The settings file: the program file's path with the extension ".ini".
QString StationSettingsFile();
// Points the settings at another file (tests); an empty path restores the default.
void SetStationSettingsFile(const QString& path);

// ComputerName := the computer's name, at most 128 characters; "localhost"
// when the system reports none.
void ReadComputerName();

// Reads the five keys into StationState, writing defaults for empty keys and
// the whole section when the file is missing. A value that does not convert
// raises platform::ConvertError (the keys after it are not read); a file that
// cannot be written raises platform::ProfileWriteError.
void LoadStationSettings();

// Writes the keys whose source window exists: fullscreen, renkvalue and
// kontrastvalue while the channel editor exists; kanalismix while the main
// window and the data module exist; cerceve while the main window exists.
void SaveStationSettings();

// The channel editor's general settings as its controls stand: Checkfull
// ticked, and the texts of the edits renkvalue and kontrastvalue.
struct EditorSettings {
  bool fullScreen = false;
  QString colourStep;
  QString toneStep;
};

// Where SaveStationSettings finds the values of windows that may not exist.
class SettingsSources {
 public:
  virtual ~SettingsSources() = default;
  // The channel editor's values; nothing while no channel editor exists.
  virtual std::optional<EditorSettings> Editor() const = 0;
  virtual bool MainWindowExists() const = 0;
  // kanalismi of the current row of ADS_kanal (empty when it has no row);
  // nothing while the main window or the data module does not exist.
  virtual std::optional<QString> CurrentRowChannelName() const = 0;
};

// The sources in force: by default the station's own windows (Form6,
// DataModule5 and the registered channel editor). Tests install their own;
// nullptr restores the default.
SettingsSources& settingsSources();
void SetSettingsSources(SettingsSources* sources);

// The channel editor registers the reading of its controls while it exists
// (from its creation to its destruction); an empty function unregisters it.
void SetChannelEditorSettings(std::function<EditorSettings()> read);
