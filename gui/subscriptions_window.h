#pragma once
// The Subscriptions window: the followed channels with their newest upload, last refresh and
// last error; opening a channel or the feed, dropping channels, import, export and refresh.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kivo {

class SubscriptionsModel;
class TabHost;
struct FeedUpdate;

class TForm13 : public QWidget {
public:
    TForm13(SubscriptionsModel* subscriptions, TabHost* host, QWidget* parent = nullptr);

    // The rows again from the model, keeping the selection where its channels still show.
    void Refill();
    // What the last refresh, import or change said.
    QString Status() const;

private:
    void OpenSelected();
    void OpenFeed();
    void Unsubscribe();
    void Import();
    void Export();
    void RefreshFinished(const FeedUpdate& update);
    void ShowStatus(const QString& text);

    SubscriptionsModel* subs_;
    TabHost* host_;
    QLineEdit* find_;
    QTreeWidget* list_;
    QLabel* status_;
    QPushButton* feed_;
    QPushButton* open_;
    QPushButton* unsubscribe_;
    QPushButton* import_;
    QPushButton* export_;
    QPushButton* refresh_;
};

} // namespace kivo
