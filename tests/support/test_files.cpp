#include "support/test_files.h"

#include <QFile>

namespace kivo::test {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

std::string ModernFixture(const QString& name) {
    const QByteArray bytes = ReadBytes(KIVO_TEST_DIR "/fixtures/modern/" + name);
    if (bytes.isEmpty())
        qFatal("cannot read fixture %s", qPrintable(name));
    return Str(bytes);
}

} // namespace kivo::test
