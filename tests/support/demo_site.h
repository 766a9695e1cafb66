#pragma once
// The demo site (scripts/demo_site.py) run for a test, and kivo-cli run against it with a home
// folder and a cache of its own.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kivo::test {

// The string under key in each object of items, as kivo-cli lists items, buttons and entries.
QStringList Strings(const QJsonArray& items, const char* key);

class DemoSite {
public:
    DemoSite() = default;
    ~DemoSite(); // stops the site
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // Starts the site with these options and reads the environment it prints.
    bool start(const QStringList& options = {});
    QString origin() const { return origin_; }

    struct Run {
        int exit_code = -1; // -1: kivo-cli did not finish normally
        QByteArray out;
        QJsonObject json; // standard output read as a JSON object, when it is one
    };
    // input, when given, is kivo-cli's standard input.
    Run cli(const QStringList& args, const QByteArray& input = {}) const;
    // kivo-cli's JSON for these arguments; empty, with a warning, unless it exited with 0.
    QJsonObject json(const QStringList& args) const;

private:
    QProcess site_;
    QTemporaryDir home_;
    QTemporaryDir cache_;
    QString origin_;
    QString cert_;
};

} // namespace kivo::test
