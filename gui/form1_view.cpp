// The result view of the main window: controls for the current tab, item slots, thumbnails,
// scrolling, pointer and pager.

#include "gui/buttontablist.h"
#include "gui/chapter_list.h"
#include "gui/form1.h"
#include "gui/item_memo.h"
#include "gui/item_text.h"
#include "gui/messages.h"
#include "gui/row_cursor.h"
#include "gui/row_layout.h"
#include "gui/thumb_box.h"
#include "gui/thumbnail_store.h"
#include "model/layout.h"
#include "model/site.h"
#include "tabs/tab_controls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

// The pager's buttons and a gap above and below them.
constexpr int kLowerPagerHeight = 33;

ThumbnailStore::Key PictureKey(const TAB& t, int i) {
    const PictureSize size = ItemPictureSize(t.is_video);
    return {t.id, t.load_serial, PictureName(t.items[i].code, t.items[i].channel_url),
            t.items[i].thumb_url, QSize(size.width, size.height)};
}

} // namespace

void TForm1::ShowAddress() {
    if (view_.editing_address)
        return;
    // The box always shows the current address: typing into it never sticks.
    const int c = CurrentTab();
    QString address;
    if (c >= 0) {
        const TAB& t = model_.tab(c);
        address = QString::fromStdString(t.is_video ? WatchURL(t.video_code) : t.list_url);
    }
    view_.editing_address = true;
    if (Edit2->text() != address)
        Edit2->setText(address);
    view_.editing_address = false;
}

void TForm1::ApplyControls() {
    const int c = CurrentTab();
    const bool followed =
        c >= 0 && !model_.tab(c).channel_url.empty() && subs_.Followed(model_.tab(c).channel_url);
    const TabControls controls =
        ControlsFor({c >= 0 ? &model_.tab(c) : nullptr, c, model_.count(), model_.PlayerRunning(c),
                     model_.DownloadRunning(c), followed});
    auto apply = [](QWidget* w, const ControlState& s) {
        w->setEnabled(s.enabled);
        w->setVisible(s.visible);
    };
    const std::pair<QWidget*, const ControlState*> plain[] = {
        {Button12, &controls.back},
        {Button13, &controls.forward},
        {Button14, &controls.refresh},
        {Button15, &controls.bookmark},
        {Button25, &controls.duplicate},
        {Button17, &controls.move_left},
        {Button18, &controls.move_right},
        {Button29, &controls.add_to_playlist},
        {search, &controls.search},
        {Button9, &controls.play},
        {Button19, &controls.stop},
        {Button23, &controls.download},
        {Button10, &controls.description},
        {Button20, &controls.list},
        {Button21, &controls.previous_in_list},
        {Button22, &controls.next_in_list},
        {Button28, &controls.play_all},
        {Button31, &controls.play_all_from_here},
        {Button39, &controls.play_sound},
        {Button38, &controls.comments},
    };
    for (const auto& [widget, state] : plain)
        apply(widget, *state);
    for (std::size_t k = 0; k < pager.size(); ++k) {
        for (QPushButton* b : {pager[k], lower_pager[k]}) {
            if (controls.pager[k].visible)
                b->setText(QString::fromStdString(controls.pager[k].caption));
            b->setChecked(controls.pager[k].current);
            apply(b, controls.pager[k]);
        }
    }
    for (auto [button, state] :
         {std::pair{Button35, &controls.subscribe}, std::pair{Button36, &controls.subscribe_watch},
          std::pair{Button37, &controls.hide_seen}}) {
        if (state->visible)
            button->setText(QString::fromStdString(state->caption));
        apply(button, *state);
    }
    if (controls.title.visible) {
        const QString title = QString::fromStdString(controls.title.caption);
        if (Edit1->text() != title) {
            Edit1->setText(title);
            Edit1->setCursorPosition(0);
        }
        Edit1->setFixedWidth(QFontMetrics(Label1->font()).horizontalAdvance(title) + 10);
    }
    apply(Edit1, controls.title);
    // Shown by the layout of the rows, beside them. Made for the first video with chapters:
    // the window shows sooner without it.
    if (!Chapters && controls.chapters.visible) {
        Chapters = new ChapterList(this);
        connect(Chapters, &ChapterList::playFrom, this, &TForm1::PlayFrom);
    }
    if (Chapters)
        Chapters->setEnabled(controls.chapters.enabled);

    QString note;
    if (controls.note == TabControls::Note::NoTab)
        note = NoTabHint();
    else if (controls.note == TabControls::Note::Failed)
        note = FailedPageNote(model_.tab(c));
    PageNote->setText(note);
    PageNote->setVisible(!note.isEmpty());
    ShowSearchExtras(controls);
    // A hidden box keeps the focus it had: its keys (Ctrl+Z undoes) would act unseen.
    if (QWidget* f = focusWidget(); f && f != this && f->isHidden())
        setFocus();
}

void TForm1::ShowCurrentTab() {
    // Refilled only when the address differs, so a selection in the box survives redraws.
    ShowAddress();
    ApplyControls();
    const int c = CurrentTab();
    if (c < 0) {
        LayoutItems();
        return;
    }
    const TAB& t = model_.tab(c);
    const QString text = QString::fromStdString(t.search_text);
    if (!t.done || t.failed) {
        if (t.done && !t.is_video) {
            if (search->text() != text)
                search->setText(text);
            if (!t.shown)
                search->setFocus();
        }
        // A failed page is drawn for this load: the next pass need not draw it again.
        if (t.done)
            model_.MarkShown(c);
        LayoutItems();
        return;
    }
    model_.MarkShown(c);
    ++view_.draws;
    const bool same_page =
        t.id == view_.drawn_tab && t.load_serial == view_.drawn_serial && !search->isHidden();
    view_.drawn_tab = t.id;
    view_.drawn_serial = t.load_serial;
    RefillSideWindows();
    if (!same_page && rows_)
        rows_->Reset();
    if (search->text() != text)
        search->setText(text);
    FillItems(t);
    LayoutItems();
    if (!search->isHidden() && !same_page)
        search->setFocus();
}

void TForm1::LoadsFinished(const QList<int>& indexes) {
    std::vector<std::pair<int, QString>> captions;
    for (int i : indexes) {
        captions.emplace_back(i, QString::fromStdString(model_.tab(i).caption));
        if (!model_.tab(i).failed) {
            // Decoded off this thread now, so the draw below or a later switch finds them.
            const TAB& t = model_.tab(i);
            for (int k = 0; k < t.item_count && k < kItemSlots; ++k)
                pictures_->Picture(PictureKey(t, k));
        }
    }
    // New captions change no page: the draw below is the only one.
    SyncStrip([&] { tabs_->SetCaptions(captions); });
    if (indexes.back() == model_.count() - 1 && view_.scroll_strip_to_end) {
        view_.scroll_strip_to_end = false;
        tabs_->ScrollTabsTo(tabs_->ScrollMax());
    }
    const int c = CurrentTab();
    if (c >= 0 && model_.tab(c).done && !model_.tab(c).shown)
        ShowCurrentTab();
}

void TForm1::RefillSideWindows() {
    const int c = CurrentTab();
    if (c < 0 || !model_.tab(c).done || model_.tab(c).failed)
        return;
    const TAB& t = model_.tab(c);
    if (hooks.RefillDescription)
        hooks.RefillDescription(t.description);
    if (hooks.RefillList)
        hooks.RefillList(t);
    if (hooks.RefillDownload)
        hooks.RefillDownload(t.download_log);
}

void TForm1::FillItems(const TAB& t) {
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
        infomemo[i]->SetText(ItemTextOf(item, t.is_video));
    }
    if (Chapters)
        Chapters->Fill(t.chapters);
}

void TForm1::PictureReady(std::uint64_t tab, const std::string& code) {
    const int c = CurrentTab();
    if (c < 0)
        return;
    const TAB& t = model_.tab(c);
    if (t.id != tab || !t.shown || view_.drawn_tab != t.id || view_.drawn_serial != t.load_serial)
        return;
    for (int i = 0; i < t.item_count && i < kItemSlots; ++i) {
        if (PictureName(t.items[i].code, t.items[i].channel_url) != code)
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
    lower_pager_box_->hide();
    const int c = CurrentTab();
    if (c < 0 || !model_.tab(c).done) {
        ScrollBar1->hide();
        // Hidden only here: hiding it while it has the focus would move the focus away.
        if (rows_)
            rows_->hide();
        if (Chapters)
            Chapters->Place(false, {});
        return;
    }
    buildItemSlots();
    const TAB& t = model_.tab(c);
    const QRect area = Chapters ? Chapters->Place(t.is_video && !t.failed && !t.chapters.empty(),
                                                  list_area_->geometry())
                                : list_area_->geometry();
    LayoutInput in{area.width(), area.height(), t.item_count, t.is_video,
                   t.first_item, area.left(),   area.top()};
    // The pager again under the last row, when the page has one.
    const bool paged = !t.is_video && !pager[0]->isHidden();
    in.footer_height = paged ? kLowerPagerHeight : 0;
    ItemLayout layout = LayoutRows(in);
    view_.page_rows = layout.page_rows;
    if (layout.first_item != t.first_item)
        model_.SetFirstItem(c, layout.first_item);
    {
        // A narrower range clamps the position it still holds from the page shown before;
        // that is no scroll of this page.
        const QSignalBlocker quiet(ScrollBar1);
        ScrollBar1->setRange(0, layout.max);
    }
    if (ScrollBar1->value() != t.first_item) {
        view_.skip_relayout = true;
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
    const Rect& f = layout.footer;
    lower_pager_box_->setGeometry(f.left, f.top, f.width, f.height);
    lower_pager_box_->setVisible(f.height > 0);
    rows_->move(area.left(), area.top());
    // Without rows the keyboard has nothing to do there.
    rows_->setVisible(!layout.rows.empty());
    rows_->changed();
}

void TForm1::ScrollItemsTo(int p) {
    if (!ScrollBar1->isHidden())
        ScrollBar1->setValue(p);
}

void TForm1::wheelEvent(QWheelEvent* e) {
    // One item per wheel event, whatever its amount.
    if (tabs_->count() >= 1 && !ScrollBar1->isHidden() && e->angleDelta().y() != 0)
        ScrollItemsTo(ScrollBar1->value() + (e->angleDelta().y() < 0 ? 1 : -1));
    e->accept();
}

void TForm1::mouseReleaseEvent(QMouseEvent* e) {
    view_.pressed_item = -1; // FormMouseUp
    QWidget::mouseReleaseEvent(e);
}

} // namespace kivo
