#pragma once
// What a page shows above its rows: a channel page's name, handle, subscriber count and its
// tabs (Videos, Shorts, Live, Playlists), the site's note that it searched for another text, and
// under a watch page's title its uploader (a link to the channel), views, date and length.
// Hidden while the page has none of them.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kivo {

struct TAB;

class PageHead : public QWidget {
    Q_OBJECT
public:
    explicit PageHead(QWidget* parent);

    // The head of t's page; nullptr, a watch page or a page without one hides it.
    void Show(const TAB* t);
    // A channel tab or a link of the note was clicked: the address to load in the tab.
    std::function<void(const std::string& address)> open;

    // Subscribe / Unsubscribe after the channel's tabs: its caption and visibility come from
    // the window's controls, its click goes to subscribe.
    QPushButton* SubscribeButton() const { return subscribe_; }
    std::function<void()> subscribe;

    QLabel* ChannelLine() const { return channel_; }
    QLabel* CorrectionLine() const { return correction_; }
    QLabel* VideoLine() const { return video_; }
    // The channel tabs' buttons shown now, in the page's order.
    std::vector<QPushButton*> TabButtons() const;

private:
    void ShowChannel(const TAB& t);
    void ShowCorrection(const TAB& t);
    // False when the watch page says nothing of its video.
    bool ShowVideo(const TAB& t);

    QLabel* channel_;
    QHBoxLayout* tab_row_;
    std::vector<QPushButton*> tabs_;
    std::vector<std::string> tab_addresses_;
    QPushButton* subscribe_;
    QLabel* correction_;
    std::string corrected_address_;
    std::string original_address_;
    QLabel* video_;
    std::string uploader_address_;
};

} // namespace kivo
