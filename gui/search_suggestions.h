#pragma once
// Suggestions for the search box: a short pause in typing asks the site, off the GUI thread,
// and its answer fills a popup under the box unless the box has moved on to another text.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace kivo {

struct SuggestionAnswer;

class SearchSuggestions : public QObject {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 150;

    // chosen gets the suggestion picked from the popup, already put into the box.
    SearchSuggestions(QLineEdit* box, std::function<void(const QString&)> chosen);

    // What the popup holds now.
    QStringList Shown() const;
    QCompleter* completer() const { return completer_; }
    // Answers taken and dropped as stale since the start, for tests.
    int Taken() const { return taken_; }
    int Dropped() const { return dropped_; }

private:
    void Typed();
    void Ask();
    void Take(const SuggestionAnswer& answer);
    // A search started: no popup for its text any more.
    void Stop();

    QLineEdit* box_;
    QTimer pause_;
    QStringListModel* list_;
    QCompleter* completer_;
    QString asked_; // the text of the answer awaited; empty when none is
    int taken_ = 0;
    int dropped_ = 0;
};

} // namespace kivo
