#pragma once
// A local HTTPS site for tests (tests/fixture_site.py) and the environment that points the
// program at it. Use a FixtureSite from the thread that started it.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

namespace kivo::test {

class FixtureSite {
public:
    // root defaults to KIVO_TEST_DIR "/fixtures/site". A site with a certificate of its own
    // is one the program does not trust.
    explicit FixtureSite(const QString& root = QString(), bool own_certificate = false);
    ~FixtureSite(); // stops the server
    FixtureSite(const FixtureSite&) = delete;
    FixtureSite& operator=(const FixtureSite&) = delete;

    // Uses the certificate of the test run (KIVO_TEST_CERT_DIR, made once by CTest) or else
    // (or when asked for its own) makes a self-signed one for 127.0.0.1/localhost in a temporary
    // folder, starts the server and waits until it listens.
    bool start();
    QString origin() const; // "https://127.0.0.1:PORT"
    QString url(const QString& target) const { return origin() + target; }
    QString certFile() const; // PEM to put into SSL_CERT_FILE

    int requestCount(const QString& target) const; // target = path with query, "/results?q=a"
    int totalRequests() const;
    void resetCounts();
    // Header names of the last request for target, lower case, comma-separated.
    QString lastHeaders(const QString& target) const;
    // The value of one header of the last request for target; empty when it had none.
    QString lastHeader(const QString& target, const QString& name) const;
    // The body of the last POST to target.
    QByteArray lastPosted(const QString& target) const;
    // Answers a POST to target whose body contains match (no blanks) with body.
    void setPostAnswer(const QString& target, const QString& match, const QByteArray& body);
    int connectionCount() const; // TLS connections accepted since start
    // Most requests (for targets starting with prefix) in progress at once since the last
    // reset.
    int peakRequests(const QString& prefix = QString()) const;
    // An in-memory body for exactly this target; it beats a file of the root folder.
    void setBody(const QString& target, const QByteArray& body);
    // The body of every target that starts with start and has no body of its own.
    void setPrefixBody(const QString& start, const QByteArray& body);
    // 200 goes back to normal serving; for 301/302 location is sent as Location, for 429 and
    // 503 as Retry-After.
    void setStatus(const QString& target, int status, const QString& location = QString());
    void setDelay(const QString& target, int milliseconds);
    // The body of target goes out one byte every `milliseconds`.
    void setDrip(const QString& target, int milliseconds);
    // Requests for target wait (a minute at most) until release(target): a load that must
    // still be running while the test acts, without a delay that every run pays in full.
    void hold(const QString& target);
    void release(const QString& target);

private:
    QString command(const QString& line) const;

    QString root_;
    QTemporaryDir certDir_;
    QString certPath_; // folder of cert.pem and key.pem
    bool ownCertificate_ = false;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// A loopback port that nothing listens on: bound once, then released.
int UnusedLoopbackPort();

// Sets HOME and a cache directory to fresh temporary folders (SettingsStore tmp = cacheDir,
// ending in "/", use_ext_downloader false), SSL_CERT_FILE to the site's certificate and
// KIVO_SITE_ORIGIN and KIVO_SUGGEST_ORIGIN to the site's origin (without a site, the
// suggestions to a loopback port where nothing listens). Construct it before anything reads
// SiteOrigin() or SuggestOrigin().
class TestEnv {
public:
    explicit TestEnv(const FixtureSite* site = nullptr);
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString home() const;
    QString cacheDir() const; // ends with "/"
    // Writes the settings as the config file of the temporary home, for the windows and
    // programs that read it when they start (the Prefs window, kivo-cli).
    bool WriteConfigFile() const;

private:
    QTemporaryDir home_;
    QTemporaryDir cache_;
};

} // namespace kivo::test
