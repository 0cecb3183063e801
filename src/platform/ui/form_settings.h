#pragma once
// What a window's opening and closing ask of the settings file, through the layer that
// keeps the file (settings/ui/settings_file_forms.h puts it in place at the start of every
// program that opens windows). The form knows neither the file nor how a place is
// stored: it asks for one read at the opening, one gathered save at the closing and
// the window's place.
#include <QString>
#include <memory>

class QWidget;

// A window's place on the screen, kept in a section of the settings file.
class TFormPlacement {
public:
    virtual ~TFormPlacement() = default;
    virtual void SetIniFileName(const QString& name) = 0;
    // Applies the stored place to the window.
    virtual void RestorePlacement() = 0;
    // Writes the window's place.
    virtual void SavePlacement() = 0;
    // Takes note of the place while the window is still on the screen.
    virtual void NoteShownPlace() = 0;
};

// Something that holds while it lives: one read of the file, or the joining of a save.
class FormSettingsScope {
public:
    virtual ~FormSettingsScope() = default;
};

// Writes gathered into one save of the settings file.
class FormSettingsSave {
public:
    virtual ~FormSettingsSave() = default;
    // While the returned scope lives, the settings writes join this save.
    virtual std::unique_ptr<FormSettingsScope> Join() = 0;
    // Writes what was gathered; raises QuorlError when the file refused it.
    virtual void Commit() = 0;
};

class FormSettings {
public:
    virtual ~FormSettings() = default;
    // The place of `owner` kept in `section`; `owner` owns it.
    virtual TFormPlacement* MakePlacement(QWidget* owner, const QString& section) = 0;
    // While the returned scope lives, every read of a file comes from one read of it.
    virtual std::unique_ptr<FormSettingsScope> BeginReading() = 0;
    virtual std::unique_ptr<FormSettingsSave> BeginSave() = 0;

    // With none put in place a window keeps no place and reads and writes nothing more
    // than its own handlers do. The caller keeps ownership; nullptr takes it away again.
    static FormSettings* Instance();
    static void SetInstance(FormSettings* settings);
};
