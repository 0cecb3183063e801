#include "settings/ui/settings_file_forms.h"

#include "platform/ui/form_settings.h"
#include "settings/settings_save.h"
#include "settings/ui/tplacement.h"

namespace {

class Reading : public FormSettingsScope {
    SettingsReading reading_;
};

class Joining : public FormSettingsScope {
public:
    explicit Joining(SettingsSave& save) : joining_(save) {}

private:
    SettingsSave::Joining joining_;
};

class Save : public FormSettingsSave {
public:
    std::unique_ptr<FormSettingsScope> Join() override { return std::make_unique<Joining>(save_); }
    void Commit() override { save_.Commit(); }

private:
    SettingsSave save_;
};

class FileForms : public FormSettings {
public:
    TFormPlacement* MakePlacement(QWidget* owner, const QString& section) override
    {
        return new TPlacement(owner, section);
    }
    std::unique_ptr<FormSettingsScope> BeginReading() override { return std::make_unique<Reading>(); }
    std::unique_ptr<FormSettingsSave> BeginSave() override { return std::make_unique<Save>(); }
};

} // namespace

FormSettings& SettingsFileForms()
{
    static FileForms forms;
    return forms;
}

void UseSettingsFileForWindows() { FormSettings::SetInstance(&SettingsFileForms()); }
