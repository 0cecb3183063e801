#pragma once
// A window's settings, written once: each key with its kind, its design default (what a
// missing or unreadable entry gives) and what it is read into and written from. One
// reader walks the table at activation and one writer at close, so the two lists of
// keys that a window would otherwise keep cannot drift apart.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

class TIniEditor;

enum class TSettingKind {
    Int,          // 32 bits
    Int16,        // 16 bits; a wider stored value raises the range error at once
    Int16Clamped, // 16 bits; a wider stored value is held to the nearest end and reported
    Bool,
    Str,
};

struct TSettingEntry {
    QString section;
    QString key;
    TSettingKind kind;
    QVariant design;
    int readStep = 0; // 0: read in table order; else the place in the read order, from 1
    std::function<void(const QVariant&)> apply; // empty: written, never read
    std::function<QVariant()> value;
};

class TSettingsTable {
public:
    explicit TSettingsTable(QString section) : section_(std::move(section)) {}

    // The entries that follow go to `section` rather than the table's own.
    TSettingsTable& InSection(const QString& section);

    TSettingsTable& Int(const char* key, int32_t design, std::function<int32_t()> value,
                        std::function<void(int32_t)> apply);
    TSettingsTable& Int16(const char* key, int16_t design, std::function<int32_t()> value,
                          std::function<void(int16_t)> apply);
    TSettingsTable& Int16Clamped(const char* key, int16_t design, std::function<int32_t()> value,
                                 std::function<void(int16_t)> apply);
    TSettingsTable& Bool(const char* key, bool design, std::function<bool()> value, std::function<void(bool)> apply);
    // An empty `apply` makes a key that is written at close and not read.
    TSettingsTable& Str(const char* key, const QString& design, std::function<QString()> value,
                        std::function<void(const QString&)> apply);

    // Where the read order differs from the write order (the table's order), every
    // read entry names its place in the read order, 1.. without gaps; the last entry
    // added takes `step`.
    TSettingsTable& ReadAt(int step);

    // Reads every entry into its controls in the read order. Returns false when a
    // clamped value did not fit (the caller reports it once all is set up); a plain
    // 16-bit value that does not fit raises the range error and stops the reading.
    // Raises std::logic_error when the read steps are not a complete order.
    bool Read(const TIniEditor& ini) const;
    // Writes every entry in the table's order.
    void Write(TIniEditor& ini) const;

    const std::vector<TSettingEntry>& Entries() const { return entries_; }
    // The entries in the order Read takes them.
    std::vector<const TSettingEntry*> ReadOrder() const;

private:
    TSettingsTable& Add(TSettingEntry entry);

    QString section_;
    QString current_ = section_;
    std::vector<TSettingEntry> entries_;
};
