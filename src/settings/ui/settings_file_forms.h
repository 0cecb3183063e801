#pragma once
// The windows' settings file: every program that opens windows puts it in place before
// the first (platform/ui/form_settings.h). A window's place is a TPlacement, its opening
// one SettingsReading and its closing one SettingsSave.
class FormSettings;

// The settings file's side of the windows, for as long as the program runs.
FormSettings& SettingsFileForms();

// Puts SettingsFileForms() in place for every window.
void UseSettingsFileForWindows();
