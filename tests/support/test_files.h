#pragma once
// Whole-file reads and writes for test checks, and byte strings between Qt and std.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace kivo::test {

// Empty when the file cannot be read.
QByteArray ReadBytes(const QString& path);
bool WriteBytes(const QString& path, const QByteArray& data);
// A file of tests/fixtures/modern; a missing one ends the test program.
std::string ModernFixture(const QString& name);

// A captured answer of tests/fixtures/modern whose pictures come from origin (the local site)
// instead of the site's picture hosts: a test sends nothing out and waits for no name lookup.
QByteArray LocalCapture(const QString& name, const QString& origin);

// Byte strings across the two string types, every byte kept.
inline QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}
inline std::string Str(const QByteArray& b) {
    return std::string(b.constData(), std::size_t(b.size()));
}

// Lines for the readers of the state files.
inline std::vector<std::string> StdLines(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& line : list)
        out.push_back(line.toStdString());
    return out;
}

} // namespace kivo::test
