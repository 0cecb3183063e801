// The settings file read and written back: any bytes as the file; every entry in it is
// read and the value it reads as is written again. The bytes must stay exactly as they
// were, in the document and through a real file.
//
// Input: the file's bytes.
#include "fuzz_support.h"
#include "platform/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray original(reinterpret_cast<const char*>(data), qsizetype(size));
    ProfileDocument doc = ProfileDocument::Parse(original);
    FUZZ_CHECK(doc.Serialize() == original);

    auto entries = doc.Entries();
    if (entries.size() > 64)
        entries.resize(64);
    for (const auto& [section, key] : entries) {
        const auto value = doc.Value(section, key);
        if (!value)
            continue; // behind an earlier section of the same name, where nobody looks
        // Refused only for names no write may use (a NUL in them); changed never.
        FUZZ_CHECK(doc.SetValue(section, key, *value) != ProfileEdit::Changed);
        FUZZ_CHECK(doc.Serialize() == original);
    }

    // Through the file, as the settings store does it: a read gives at most 255
    // characters, so only values that short come back whole.
    const QString file = fuzz::ScratchFolder() + QStringLiteral("round_trip.ini");
    fuzz::WriteBytes(file, original);
    for (qsizetype i = 0; i < entries.size() && i < 8; ++i) {
        const auto& [section, key] = entries[i];
        const auto value = doc.Value(section, key);
        if (!value)
            continue;
        QString whole = *value;
        if (whole.size() > ProfileFile::kMaxText)
            whole.truncate(whole[ProfileFile::kMaxText - 1].isHighSurrogate() ? ProfileFile::kMaxText - 1
                                                                             : ProfileFile::kMaxText);
        const QString read = ProfileFile::ReadEntry(file, section, key, QStringLiteral("\n(missing)"));
        FUZZ_CHECK(read == whole);
        if (read == *value)
            (void)ProfileFile::WriteEntry(file, section, key, read);
        FUZZ_CHECK(fuzz::ReadBytes(file) == original);
    }
    return 0;
}
