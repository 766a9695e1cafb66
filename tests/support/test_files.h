#pragma once
// Whole-file reads and writes for test checks.

#include <QByteArray>
#include <QString>

namespace kivo::test {

// Empty when the file cannot be read.
QByteArray ReadBytes(const QString& path);
bool WriteBytes(const QString& path, const QByteArray& data);

} // namespace kivo::test
