#pragma once
// kivo-cli run as a separate program, as a user or a script runs it.

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

namespace kivo::test {

struct CliRun {
    int exit_code = -1; // -1 when it did not start, crashed or took over a minute
    QByteArray out;
    QByteArray err;
    QJsonObject json() const; // standard output as one JSON object
};

CliRun RunCli(const QStringList& args, const QByteArray& input = QByteArray());

} // namespace kivo::test
