// The result view of the main window: controls for the current tab, item slots, thumbnails,
// scrolling, pointer and pager.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "gui/item_text.h"
#include "gui/messages.h"
#include "gui/thumb_box.h"
#include "gui/thumbnail_store.h"
#include "model/layout.h"
#include "model/site.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>

namespace kivo {

namespace {

ThumbnailStore::Key PictureKey(const TAB& t, int i) {
    const PictureSize size = ItemPictureSize(t.is_video);
    return {t.id, t.load_serial, t.items[i].code, t.items[i].thumb_url,
            QSize(size.width, size.height)};
}

} // namespace

std::string TForm1::CurrentAddress() const {
    int t = CurrentTab();
    if (t < 0)
        return {};
    const TAB& r = state_.records[t];
    return r.is_video ? WatchURL(r.video_code) : r.list_url;
}

void TForm1::Edit2Change() {
    if (editing_address_)
        return;
    // The box always shows the current address: typing into it never sticks.
    editing_address_ = true;
    QString address = QString::fromStdString(CurrentAddress());
    if (Edit2->text() != address)
        Edit2->setText(address);
    editing_address_ = false;
}

void TForm1::SetControlsForNoPage(bool has_tab) {
    search->hide();
    for (QPushButton* b : pager)
        b->hide();
    for (QPushButton* b :
         {Button9, Button19, Button23, Button10, Button20, Button21, Button22, Button28, Button31})
        b->hide();
    Edit1->hide();
    for (QPushButton* b : {Button12, Button13, Button15, Button25, Button29})
        b->setEnabled(false);
    int t = CurrentTab();
    int count = tabs_->count();
    Button14->setEnabled(has_tab && t >= 0 && state_.records[t].done);
    Button17->setEnabled(has_tab && t > 0);
    Button18->setEnabled(has_tab && t >= 0 && t < count - 1);
}

void TForm1::ShowCurrentTab() {
    // Refilled only when the address differs, so a selection in the box survives redraws.
    Edit2Change();
    int c = CurrentTab();
    if (c < 0) {
        SetControlsForNoPage(false);
        ShowPageNote(NoTabHint());
        LayoutItems();
        return;
    }
    TAB& t = state_.records[c];
    if (!t.done || t.failed) {
        SetControlsForNoPage(true);
        const bool failed = t.done && t.failed;
        ShowPageNote(failed ? FailedPageNote(t) : QString());
        if (failed && !t.is_video) {
            // The query that failed can be fixed and tried again.
            const QString text = QString::fromStdString(t.search_text);
            if (search->text() != text)
                search->setText(text);
            search->show();
            if (!t.shown)
                search->setFocus();
        }
        // Drawn for this load: the timer need not draw it again.
        t.shown = t.shown || failed;
        LayoutItems();
        return;
    }
    ShowPageNote(QString());
    t.shown = true;
    ++state_.draws;
    const bool same_page =
        t.id == state_.drawn_tab && t.load_serial == state_.drawn_serial && !search->isHidden();
    state_.drawn_tab = t.id;
    state_.drawn_serial = t.load_serial;

    int count = tabs_->count();
    Button12->setEnabled(t.hist_pos > 0);
    Button13->setEnabled(t.hist_pos < static_cast<int>(t.history.size()) - 1);
    Button14->setEnabled(true);
    Button15->setEnabled(true);
    Button25->setEnabled(true);
    Button29->setEnabled(t.is_video);
    Button17->setEnabled(c > 0);
    Button18->setEnabled(c < count - 1);

    RefillSideWindows(t);
    search->setVisible(!t.is_video);
    {
        QString text = QString::fromStdString(t.search_text);
        if (search->text() != text)
            search->setText(text);
    }
    if (t.is_video) {
        for (QPushButton* b : pager)
            b->hide();
        bool playing = PlayerRunning(c);
        Button9->setVisible(true);
        Button9->setEnabled(!playing);
        Button19->setVisible(true);
        Button19->setEnabled(playing);
        Button23->setVisible(true);
        Button23->setEnabled(!DownloadRunning(c));
        Button10->setVisible(true);
        for (QPushButton* b : {Button20, Button21, Button22, Button28, Button31})
            b->setVisible(t.in_playlist);
        Button21->setEnabled(t.playlist_pos > 0);
        Button22->setEnabled(t.playlist_pos < static_cast<int>(t.playlist.size()) - 1);
        Button28->setEnabled(!playing);
        Button31->setEnabled(!playing);
        QString title = QString::fromStdString(t.video_title);
        Edit1->setText(title);
        Edit1->setCursorPosition(0);
        Edit1->resize(QFontMetrics(Label1->font()).horizontalAdvance(title) + 10, Edit1->height());
        Edit1->show();
    } else {
        for (int k = 0; k < 8; ++k) {
            bool shown = t.button_count >= k + 1;
            pager[k]->setVisible(shown);
            if (shown)
                pager[k]->setText(QString::fromStdString(t.buttons[k].caption));
        }
        for (QPushButton* b : {Button9, Button19, Button23, Button10, Button20, Button21, Button22,
                               Button28, Button31})
            b->hide();
        Edit1->hide();
    }
    FillItems(t);
    LayoutItems();
    if (!search->isHidden() && !same_page)
        search->setFocus();
}

void TForm1::RefillSideWindows() {
    const int c = CurrentTab();
    if (c >= 0 && state_.records[c].done && !state_.records[c].failed)
        RefillSideWindows(state_.records[c]);
}

void TForm1::RefillSideWindows(const TAB& t) {
    if (hooks.RefillDescription)
        hooks.RefillDescription(t.description);
    if (hooks.RefillList)
        hooks.RefillList(t);
    if (hooks.RefillDownload)
        hooks.RefillDownload(t.download_log);
}

void TForm1::ShowPageNote(const QString& text) {
    PageNote->setText(text);
    PageNote->setGeometry(8, kListTop + 8, std::max(0, width() - 32),
                          std::max(0, height() - kListTop - 16));
    PageNote->setVisible(!text.isEmpty());
}

void TForm1::FillItems(TAB& t) {
    // Only places the pictures decoded already; the missing ones are made off this thread and
    // placed when they arrive.
    pictures_->Touch(t.id);
    buildItemSlots();
    for (int i = 0; i < t.item_count && i < kItemSlots; ++i) {
        const ytsrcblk& item = t.items[i];
        const QPixmap picture = pictures_->Picture(PictureKey(t, i));
        if (picture.isNull())
            infoimg[i]->clear();
        else
            infoimg[i]->setPixmap(picture);
        QStringList lines;
        for (const std::string& line : ItemLines(item, t.is_video))
            lines << QString::fromStdString(line);
        infomemo[i]->setPlainText(lines.join('\n'));
        infomemo[i]->moveCursor(QTextCursor::Start);
    }
}

void TForm1::PreparePictures(const TAB& t) {
    for (int i = 0; i < t.item_count && i < kItemSlots; ++i)
        pictures_->Picture(PictureKey(t, i));
}

void TForm1::PictureReady(std::uint64_t tab, const std::string& code) {
    const int c = CurrentTab();
    if (c < 0)
        return;
    const TAB& t = state_.records[c];
    if (t.id != tab || !t.shown || state_.drawn_tab != t.id || state_.drawn_serial != t.load_serial)
        return;
    for (int i = 0; i < t.item_count && i < kItemSlots; ++i) {
        if (t.items[i].code != code)
            continue;
        const QPixmap picture = pictures_->Picture(PictureKey(t, i));
        if (!picture.isNull())
            infoimg[i]->setPixmap(picture);
    }
}

void TForm1::LayoutItems() {
    for (int i = 0; i < kItemSlots && infomemo[i] != nullptr; ++i) {
        infomemo[i]->hide();
        infoimg[i]->hide();
    }
    int c = CurrentTab();
    if (c < 0 || !state_.records[c].done) {
        ScrollBar1->hide();
        return;
    }
    buildItemSlots();
    TAB& t = state_.records[c];
    ItemLayout layout =
        LayoutRows({width(), ScrollBar1->height(), t.item_count, t.is_video, t.first_item});
    state_.page_rows = layout.page_rows;
    if (layout.first_item != t.first_item) {
        t.first_item = layout.first_item;
        if (t.hist_pos >= 0 && t.hist_pos < static_cast<int>(t.history.size()))
            t.history[t.hist_pos].scroll = t.first_item;
    }
    {
        // A narrower range clamps the position it still holds from the page shown before;
        // that is no scroll of this page.
        const QSignalBlocker quiet(ScrollBar1);
        ScrollBar1->setRange(0, layout.max);
    }
    if (ScrollBar1->value() != t.first_item) {
        state_.skip_relayout = true;
        ScrollBar1->setValue(t.first_item);
    }
    ScrollBar1->setVisible(layout.scroll_bar_visible);
    for (const RowPlace& row : layout.rows) {
        const Rect& im = row.image;
        const Rect& me = row.memo;
        infoimg[row.slot]->setGeometry(im.left, im.top, im.width, im.height);
        infomemo[row.slot]->setGeometry(me.left, me.top, me.width, me.height);
        infomemo[row.slot]->show();
        infoimg[row.slot]->show();
    }
}

void TForm1::ScrollBar1Change(int position) {
    int c = CurrentTab();
    if (c < 0)
        return;
    TAB& t = state_.records[c];
    t.first_item = position;
    if (t.hist_pos >= 0 && t.hist_pos < static_cast<int>(t.history.size()))
        t.history[t.hist_pos].scroll = position;
    if (!state_.skip_relayout)
        LayoutItems();
    state_.skip_relayout = false;
}

void TForm1::ScrollItems(int n) {
    if (!ScrollBar1->isHidden())
        ScrollBar1->setValue(ScrollBar1->value() + n);
}

void TForm1::ScrollItemsTo(int p) {
    if (!ScrollBar1->isHidden())
        ScrollBar1->setValue(p);
}

void TForm1::wheelEvent(QWheelEvent* e) {
    // One item per wheel event, whatever its amount.
    if (tabs_->count() >= 1 && !ScrollBar1->isHidden() && e->angleDelta().y() != 0)
        ScrollItems(e->angleDelta().y() < 0 ? 1 : -1);
    e->accept();
}

void TForm1::mouseReleaseEvent(QMouseEvent* e) {
    state_.pressed_item = -1; // FormMouseUp
    QWidget::mouseReleaseEvent(e);
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!tabs_ || !ScrollBar1)
        return;
    tabs_->SetWidth(width());
    ScrollBar1->setGeometry(width() - ScrollBar1->width(), kListTop, ScrollBar1->width(),
                            height() - kListTop);
    Edit2->resize(width() - 688, Edit2->height());
    if (PageNote)
        ShowPageNote(PageNote->text());
    LayoutItems();
}

void TForm1::infoimg_mousedown(int slot, Qt::MouseButton button) {
    if (button == Qt::RightButton)
        return;
    state_.pressed_item = slot;
}

void TForm1::infoimg_mouseup(int slot, Qt::MouseButton button, QPoint pos) {
    if (button == Qt::RightButton)
        return;
    ThumbBox* box = infoimg[slot];
    if (pos.x() < 0 || pos.x() >= box->width() || pos.y() < 0 || pos.y() >= box->height()) {
        state_.pressed_item = -1;
        return;
    }
    if (slot != state_.pressed_item)
        return;
    int s = CurrentTab();
    if (s < 0 || slot >= state_.records[s].item_count)
        return;
    if (button == Qt::LeftButton || button == Qt::MiddleButton)
        OpenItem(s, state_.records[s].items[slot], button == Qt::MiddleButton);
}

void TForm1::OpenItem(int s, const ytsrcblk& item, bool in_new_tab) {
    const ytsrcblk e = item; // the tab's items may go with a new tab's records
    int t;
    if (!in_new_tab) {
        t = s;
        TAB& cur = state_.records[s];
        if (PlayerRunning(s))
            state_.processes.Terminate(cur.player_proc);
        if (DownloadRunning(s))
            state_.processes.Terminate(cur.download_proc);
    } else {
        state_.scroll_strip_to_end = true;
        t = NewTab(true, false);
        Button18->setEnabled(true);
    }
    TAB& target = state_.records[t];
    target.is_video = true;
    target.first_item = 0;
    target.in_playlist = e.is_playlist;
    StartVideoLoad(e.code, t);
    if (!in_new_tab)
        ShowCurrentTab();
}

void TForm1::PagerClick(int n) {
    int c = CurrentTab();
    if (c < 0 || n >= state_.records[c].button_count)
        return;
    const ytbtn& button = state_.records[c].buttons[n];
    std::string address =
        button.address.empty() ? SiteOrigin() + "/results?" + button.query : button.address;
    StartSearchLoad(address, c);
    state_.records[c].first_item = 0;
    ShowCurrentTab();
}

void TForm1::OpenPlaylistEntry() {
    int c = CurrentTab();
    if (c < 0)
        return;
    TAB& t = state_.records[c];
    if (t.playlist_pos < 0 || t.playlist_pos >= static_cast<int>(t.playlist.size()))
        return;
    if (hooks.SelectListLine)
        hooks.SelectListLine(t.playlist_pos);
    StartVideoLoad(t.playlist[t.playlist_pos].code, c);
    ShowCurrentTab();
}

void TForm1::Button21Click() {
    int c = CurrentTab();
    if (c < 0)
        return;
    state_.records[c].playlist_pos -= 1;
    OpenPlaylistEntry();
}

void TForm1::Button22Click() {
    int c = CurrentTab();
    if (c < 0)
        return;
    state_.records[c].playlist_pos += 1;
    OpenPlaylistEntry();
}

} // namespace kivo
