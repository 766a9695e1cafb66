#include "gui/history_window.h"

#include "gui/controls.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/window_size.h"
#include "model/history_marks.h"
#include "model/site.h"
#include "tabs/tab_host.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kivo {

TForm10::TForm10(TabHost* host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), writer_(GlobalHistory::FilePath(), [this](bool ok) {
          QMetaObject::invokeMethod(
              this, [this, ok] { HistorySaved(ok); }, Qt::QueuedConnection);
      }) {
    setObjectName("Form10");
    setWindowTitle("History");
    resize(TextSize(this, 110, 20).expandedTo({433, 240}));

    const FindRow find = MakeFindRow(this, kTopFindRow);
    CheckBox1 = find.CheckBox1;
    Edit1 = find.Edit1;
    Button1 = find.previous;
    Button2 = find.next;
    Button3 = MakeButton(this, "Button3", "Clear", {352, 8, 75, 25});
    ListBox1 = MakePageList(this, {0, 40, width(), height() - 40});

    connect(Edit1, &QLineEdit::textChanged, this, &TForm10::Edit1Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm10::CheckBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm10::Button3Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm10::ListBox1DblClick);

    FormCreate();
}

void TForm10::FormCreate() {
    ListBox1->clear();
    // A file that did not read whole is told of once at start, with where it is kept.
    history_.Load();
    history_.LoadTimes();
    const QDateTime now = QDateTime::currentDateTime();
    QStringList lines;
    lines.reserve(history_.count());
    for (auto e = history_.entries().rbegin(); e != history_.entries().rend(); ++e)
        lines << ToQ(HistoryLine(*e, now));
    ListBox1->addItems(lines);
}

void TForm10::AddGlobalHistory(const std::string& title, const std::string& url, bool is_video) {
    const QDateTime now = QDateTime::currentDateTime();
    const int from = history_.Add({title, url, is_video, now.toSecsSinceEpoch()});
    const QString line = ToQ(HistoryLine(history_.entries().back(), now));
    if (from < 0) {
        ListBox1->insertItem(0, line);
    } else {
        // The count did not change, so the old line of the entry is found the usual way. The
        // line moves as it is: a selection stays on it instead of jumping to its neighbour.
        ListBox1->model()->moveRow({}, Flip(from), {}, 0);
        ListBox1->item(0)->setText(line); // with its new time
    }
    // The oldest entry went when the history was full.
    while (ListBox1->count() > history_.count())
        delete ListBox1->takeItem(ListBox1->count() - 1);
    SaveGlobalHistory();
}

void TForm10::SaveGlobalHistory() {
    // A file that had not read whole is moved aside here, before any write is queued.
    QString kept_as;
    if (history_.guard().Clear(GlobalHistory::FilePath(), kept_as)) {
        writer_.Write(history_.Content());
        times_writer_.Write(history_.TimesContent());
    } else {
        HistorySaved(false);
    }
}

void TForm10::FlushHistory() {
    writer_.Flush();
    times_writer_.Flush();
    // The writer posts its outcome before it counts as done.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TForm10::HistorySaved(bool ok) {
    save_notice_.Saved(this, ok);
}

void TForm10::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm10::FormResize() {
    ListBox1->setGeometry(0, 40, width(), height() - 40);
}

std::string TForm10::TitleAt(int index) const {
    return history_.entries()[static_cast<std::size_t>(index)].title;
}

void TForm10::ShowEntryFound(std::optional<int> index) {
    if (index)
        SelectRow(ListBox1, Flip(*index));
}

void TForm10::Edit1Change() {
    ShowEntryFound(finder_.Forward(QueryOf(Edit1, CheckBox1), history_.count(),
                                   [this](int i) { return TitleAt(i); }));
}

void TForm10::CheckBox1Change() {
    Edit1Change();
}

void TForm10::Button1Click() {
    ShowEntryFound(finder_.Previous(QueryOf(Edit1, CheckBox1), history_.count(),
                                    [this](int i) { return TitleAt(i); }));
}

void TForm10::Button2Click() {
    ShowEntryFound(finder_.Next(QueryOf(Edit1, CheckBox1), history_.count(),
                                [this](int i) { return TitleAt(i); }));
}

void TForm10::Button3Click() {
    // Nothing brings the entries back: ask first, saying how many go.
    const int n = history_.count();
    if (n > 0 &&
        !dialogs().Confirm(this, "Clear history",
                           n == 1 ? QString("Remove the one entry of the history?")
                                  : QString("Remove all %1 entries of the history?").arg(n)))
        return;
    history_.Clear();
    ListBox1->clear();
    SaveGlobalHistory();
}

void TForm10::ListBox1DblClick() {
    const int line = SelectedRow(ListBox1);
    if (history_.count() == 0 || line < 0)
        return;
    const ghevent e = history_.entries()[static_cast<std::size_t>(Flip(line))];
    OpenInNewTab(*host_, e.is_video, e.url, true);
}

} // namespace kivo
