/*
 * Entry point of kivo-cli: looks up the first argument in a table of commands and passes the
 * remaining ones to the command found. Each row of the table holds a command's options, operand
 * names, help text and function, so Run() can parse, answer --help and refuse bad usage in one way
 * for all of them before a command's own code starts. What the function returns becomes the exit
 * status of the process. Help that was asked for goes to standard output, complaints to standard
 * error.
 */
#include "app/cli_commands.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kivo::app::CommandLine;

// The general help is written by hand, apart from the table in Commands(), so a new or changed
// command has to be entered here as well.
constexpr std::string_view kUsage =
    "usage: kivo-cli COMMAND [OPTION]... OPERAND...\n"
    "       kivo-cli COMMAND --help\n"
    "       kivo-cli --help | --version\n"
    "\n"
    "Reads pages of the YouTube video site the way KIVO does. listing, watch and search\n"
    "print one JSON object on standard output with the keys status, ok, reason (why a page\n"
    "failed), page_title, video_title, description, playlist_title (of a playlist page or a\n"
    "watch page's playlist), items, buttons and playlist (watch adds\n"
    "chapters, live and upcoming), and where the page has them showing_results_for,\n"
    "search_instead_for or did_you_mean (each with text and address) and channel (name,\n"
    "handle, subscribers, tabs); comments prints a page of comments; fetch prints the page\n"
    "itself, fetch-file the size and cache path of the file, suggest a JSON array. Classic\n"
    "pages and today's pages (their JSON data, or the JSON answer of a further page) are\n"
    "both read.\n"
    "\n"
    "commands:\n"
    "  listing SOURCE           scrape a listing page: search results, channel, user, playlist\n"
    "  watch CODE [SOURCE]      scrape the watch page of video CODE (or its address)\n"
    "  comments CODE            the first comments of video CODE, or a comment's replies\n"
    "  search TEXT              search the site for TEXT and scrape the result page; filters\n"
    "                           and sort: see kivo-cli search --help\n"
    "  suggest TEXT             the site's suggestions for a search text\n"
    "  fetch ADDRESS            print a page fetched through the page cache\n"
    "  fetch-file NAME ADDRESS  fetch a file (a thumbnail) into the cache as NAME\n"
    "  subscriptions ACTION     the followed channels: import FILE, list, add ADDRESS,\n"
    "                           remove ID, export --opml|--newpipe\n"
    "  feed [refresh]           the newest videos of the followed channels, or refresh them\n"
    "\n"
    "SOURCE is a file, - for standard input, or an http:// or https:// address.\n"
    "\n"
    "options (before the operands):\n"
    "  --thumbs     listing, watch, search: also fetch each item's thumbnail into the cache\n"
    "  --bypass     fetch from the site even when the cache holds a copy\n"
    "  --address ADDRESS\n"
    "               listing: the address a saved page was loaded from\n"
    "  --           end of the options: an operand after it may begin with -\n"
    "  -h, --help   show this help, or a command's help after its name, and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 success; 1 the page could not be read or fetched, or holds nothing to\n"
    "scrape; 2 bad usage.\n"
    "\n"
    "Settings (cache directory, external page downloader) come from ~/.kivo/config, the site\n"
    "from KIVO_SITE_ORIGIN (default https://www.youtube.com).\n";

// Help text shared by listing, watch and search. The parts are views of string literals, which
// live as long as the program, so the table can hold them without copying.
constexpr std::string_view kThumbsBypass =
    "  --thumbs   also fetch each item's thumbnail into the cache, named by its code\n"
    "  --bypass   fetch from the site even when the cache holds a copy\n";

// Shared by listing and watch, the two commands that accept --explain.
constexpr std::string_view kExplain =
    "  --explain  list on standard error the kinds of entries of today's pages that were\n"
    "             passed over, with how often (\"kivo-cli: skipped KIND COUNT\")\n";

// Closes the help of the commands that print a page as JSON: listing, watch and search.
constexpr std::string_view kJson =
    "Prints one JSON object (see kivo-cli --help); exit status 0 when the page was read and\n"
    "scraped, 1 when not, 2 on bad usage.\n";

// One row of the command table. Run() relies on it for all checks on the number of operands, so a
// command function may index its required operands without looking at the count again.
struct Command {
    std::string_view name;
    // A name that ends in "=" is an option that takes a value, such as "--page="; the others are
    // plain switches.
    std::vector<std::string_view> flags;
    // The length of this list is also the largest number of operands accepted, and the names
    // appear in the message about an empty operand.
    std::vector<std::string_view> operands; // names; those after `required` are optional
    // The smallest number of operands; it must not exceed the length of the list above, or no
    // command line would pass.
    std::size_t required;
    // Must not be empty, since Run() prints the first part by itself when the operand count is
    // wrong. With --help the parts are printed one after the other with nothing between them, so
    // each brings its own line feeds.
    std::vector<std::string_view> help; // the first line is the usage line
    // Called once the settings are loaded.
    int (*run)(const CommandLine&, const kivo::SourceSettings&);
};

// The table is built at the first call and kept until the program ends, so references to its rows
// stay valid while a command runs.
const std::vector<Command>& Commands() {
    // The initializers follow the field order of Command: name, flags, operands, required, help,
    // run. A required count of 0 lets comments start without CODE, as its --file form needs, and
    // lets feed print the listing when no operand is given. The operand name "refresh" of feed is
    // just a label here: any word passes Run(), and FeedCommand turns the others away. fetch-file
    // has two names and requires 2, so it takes exactly two operands.
    static const std::vector<Command> commands = {
        {"listing",
         {"--thumbs", "--bypass", "--explain", "--address="},
         {"SOURCE"},
         1,
         {"usage: kivo-cli listing [--thumbs] [--bypass] [--explain] [--address ADDRESS] "
          "SOURCE\n",
          "\nScrapes a listing page: search results, a channel, user or playlist page, or the\n"
          "JSON answer of a further page. SOURCE is a file, - for standard input, or an\n"
          "http:// or https:// address fetched through the page cache.\n\n",
          kThumbsBypass, kExplain,
          "  --address ADDRESS  the address a saved page was loaded from: it names the rows\n"
          "             shown (\"#rows=20\") and the search text and client of further pages\n",
          "\n", kJson},
         kivo::cli::Listing},
        {"watch",
         {"--thumbs", "--bypass", "--explain"},
         {"CODE", "SOURCE"},
         1,
         {"usage: kivo-cli watch [--thumbs] [--bypass] [--explain] CODE [SOURCE]\n",
          "\nScrapes the watch page of the video CODE (the part after \"watch?v=\", with\n"
          "\"&list=...\" for a playlist entry), or its watch address or short link: its\n"
          "title, description, related videos and playlist. SOURCE is a file, - for standard\n"
          "input, or an http:// or https:// address; without it the page is fetched from the\n"
          "site through the page cache. The JSON also\n"
          "has \"chapters\" ([{\"start\": SECONDS, \"title\": ...}], in order, from 0), and\n"
          "\"live\" and \"upcoming\" (true for a live stream and for a premiere not out yet).\n\n",
          kThumbsBypass, kExplain, "\n", kJson},
         kivo::cli::Watch},
        {"comments",
         {"--bypass", "--sort=", "--replies=", "--file="},
         {"CODE"},
         0,
         {"usage: kivo-cli comments [--bypass] [--sort top|newest] [--replies COMMENT_ID] CODE\n"
          "       kivo-cli comments --file FILE\n",
          "\nFetches the watch page of the video CODE, then the first page of its comments\n"
          "(20, pinned first, as the site orders them), both through the page cache, and\n"
          "prints them as one JSON object: status, ok, reason, message (\"Comments are turned\n"
          "off.\" and the like), count, comments (id, author, text, likes, age, replies,\n"
          "pinned, hearted, replies_token), next_token (the next page's), top_token,\n"
          "newest_token and skipped (comments whose data the answer lacked).\n\n"
          "  --sort top|newest     the order of the comments (default top)\n"
          "  --replies COMMENT_ID  the first page of the replies to that comment of the first\n"
          "                        page instead\n"
          "  --file FILE           read a saved answer of the site (a page of comments or\n"
          "                        replies; - for standard input) instead of fetching\n"
          "  --bypass              fetch from the site even when the cache holds a copy\n"
          "\nExit status 0 when comments (or the site's word that there are none) were read,\n"
          "1 when not, 2 on bad usage.\n"},
         kivo::cli::Comments},
        {"search",
         {"--thumbs", "--bypass",
          "--date=", "--type=", "--length=", "--feature=", "--sort=", "--page="},
         {"TEXT"},
         1,
         {"usage: kivo-cli search [--thumbs] [--bypass] [--date D] [--type T] [--length L] "
          "[--feature F]... [--sort S] [--page N] TEXT\n",
          "\nSearches the site for TEXT and scrapes a result page, fetched through the page\n"
          "cache. The filters and the sort order go into the address as the site's sp\n"
          "parameter, as the window sends them.\n\n",
          kThumbsBypass,
          "  --date D     today, week, month or year: uploaded within it\n"
          "  --type T     video, channel, playlist, movie or shorts: only results of that kind\n"
          "  --length L   short (under 3 minutes), medium (3 to 20) or long (over 20)\n"
          "  --feature F  live, 4k, hd, subtitles, creative-commons, 360, vr180, hdr, 3d,\n"
          "               location or purchased; may be given more than once\n"
          "  --sort S     relevance (the default) or views\n"
          "  --page N     the page \">\" leads to N - 1 times, from 1\n"
          "\nAn unknown filter value is bad usage.\n\n",
          kJson},
         kivo::cli::Search},
        {"suggest",
         {},
         {"TEXT"},
         1,
         {"usage: kivo-cli suggest TEXT\n",
          "\nPrints the site's suggestions for the search text TEXT as a JSON array of at most\n"
          "ten texts, asked of the suggestion service (KIVO_SUGGEST_ORIGIN, default\n"
          "https://suggestqueries-clients6.youtube.com) without the page cache, for 3 seconds\n"
          "at most. Exit status 0 when the service answered, 1 when not, 2 on bad usage.\n"},
         kivo::cli::Suggest},
        {"fetch",
         {"--bypass"},
         {"ADDRESS"},
         1,
         {"usage: kivo-cli fetch [--bypass] ADDRESS\n",
          "\nPrints the page at the http:// or https:// ADDRESS, fetched through the page cache\n"
          "(or the external page downloader when Prefs says so), and \"status: N\" with the\n"
          "HTTP status on standard error. Exit status 0 for status 200, 1 otherwise, 2 on bad\n"
          "usage.\n\n",
          "  --bypass   fetch from the site even when the cache holds a copy\n"},
         kivo::cli::Fetch},
        {"fetch-file",
         {"--bypass"},
         {"NAME", "ADDRESS"},
         2,
         {"usage: kivo-cli fetch-file [--bypass] NAME ADDRESS\n",
          "\nStores the file at the http:// or https:// ADDRESS in the cache directory as NAME,\n"
          "as KIVO does with thumbnails, and prints \"bytes: N\" and \"path: PATH\". Exit\n"
          "status 0 when something was fetched, 1 when not, 2 on bad usage.\n\n",
          "  --bypass   fetch from the site even when the cache holds a copy\n"},
         kivo::cli::FetchFile},
        {"subscriptions",
         {"--opml", "--newpipe"},
         {"ACTION", "ARGUMENT"},
         1,
         {"usage: kivo-cli subscriptions import FILE | list | add ADDRESS | remove ID |\n"
          "                             export --opml|--newpipe\n",
          "\nThe channels KIVO follows, kept in ~/.kivo/subscriptions as the window keeps them.\n"
          "  import FILE    add the channels of a Google Takeout subscriptions.csv, a NewPipe\n"
          "                 JSON export, a FreeTube profiles.db or an OPML file (- for standard\n"
          "                 input); the format is told from the content, and a channel already\n"
          "                 followed is not added again. A file with a fault adds nothing.\n"
          "  list           print the channels as a JSON array: id, name, handle,\n"
          "                 last_refresh, newest_upload (seconds since the epoch), last_error\n"
          "  add ADDRESS    follow the channel of a channel page (/channel/UC..., /@handle,\n"
          "                 /user/NAME): the page is fetched for its id and name\n"
          "  remove ID      stop following the channel UC...\n"
          "  export         print the list as OPML (--opml) or NewPipe JSON (--newpipe)\n"
          "\nExit status 0 success, 1 failure (said on standard error), 2 bad usage.\n"},
         kivo::cli::SubscriptionsCommand},
        {"feed",
         {"--all", "--page="},
         {"refresh"},
         0,
         {"usage: kivo-cli feed [--all] [--page N]\n       kivo-cli feed refresh\n",
          "\nWithout an operand, prints the feed of the followed channels as the listing JSON\n"
          "(see kivo-cli --help), newest first, 20 rows a page.\n"
          "  --all      every row instead of one page\n"
          "  --page N   the page to print, from 1\n"
          "\nfeed refresh reads every followed channel's feed from the site, six at a time,\n"
          "saying \"Refreshing N/M\" on standard error; a channel that fails keeps its rows and\n"
          "its error, and a 429 or 403 from the site stops the refresh. Exit status 0 when\n"
          "every channel was read, 1 otherwise (the reasons on standard error), 2 on bad usage.\n"},
         kivo::cli::FeedCommand},
    };
    return commands;
}

// Written by length, because a string_view need not end in a zero byte.
void Print(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
}

// The checks go from general to specific: help, a parse error, the operand count, then empty
// operands. The first that applies ends the run, so the command function sees only command lines
// that passed all of them.
int Run(const Command& command, const std::vector<std::string>& args) {
    const CommandLine line = kivo::app::ParseCommandLine(args, command.flags);
    // Looked at before the error and the count, so "kivo-cli search --help" works without TEXT and
    // gives status 0.
    if (line.help) {
        for (std::string_view part : command.help)
            Print(stdout, part);
        return 0;
    }
    // Copied into a string because the %s of fprintf needs a zero-terminated text, which a
    // string_view doesn't promise. The operand name further down is copied for the same reason.
    const std::string name(command.name);
    if (!line.error.empty()) {
        std::fprintf(stderr, "kivo-cli: %s: %s (try 'kivo-cli %s --help')\n", name.c_str(),
                     line.error.c_str(), name.c_str());
        return 2;
    }
    // watch, for example, requires 1 operand and names 2, so one or two pass, while none or three
    // bring its usage line and status 2.
    if (line.operands.size() < command.required || line.operands.size() > command.operands.size()) {
        Print(stderr, command.help.front());
        return 2;
    }
    // The count check above keeps i within command.operands too, so every operand has a name to
    // report. An empty one can come from a quoted argument, as in kivo-cli search "".
    for (std::size_t i = 0; i < line.operands.size(); ++i) {
        if (line.operands[i].empty()) {
            const std::string operand(command.operands[i]);
            std::fprintf(stderr, "kivo-cli: %s: %s is empty\n", name.c_str(), operand.c_str());
            return 2;
        }
    }
    // Loaded this late so that help and usage errors don't touch the config file. It has to come
    // before CurrentSourceSettings(), which is to reflect what was read.
    kivo::LoadSettingsFromConfigFile();
    return command.run(line, kivo::CurrentSourceSettings());
}

} // namespace

int main(int argc, char** argv) {
    // Takes argc by reference and may remove arguments meant for Qt itself, so argc and argv are
    // read only after this line.
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "kivo-cli: missing command (try 'kivo-cli --help')\n");
        return 2;
    }
    const std::string first = argv[1];
    // Only the first argument is compared here: after a command name, --help is left to Run(),
    // which prints that command's own text. Whatever follows --help or --version in this place is
    // ignored.
    if (first == "--help" || first == "-h") {
        Print(stdout, kUsage);
        return 0;
    }
    if (first == "--version") {
        std::printf("kivo-cli %s\n", KIVO_VERSION);
        return 0;
    }
    // Names have to match in full, with no abbreviations, and the first matching row wins, so each
    // name should appear once in the table.
    for (const Command& command : Commands()) {
        // The command receives what follows its name. With argc 2 both pointers are equal and the
        // list is empty.
        if (first == command.name)
            return Run(command, {argv + 2, argv + argc});
    }
    // Chooses the wording of the message: "-x" is called an unknown option, while a lone "-" or a
    // plain word is called an unknown command.
    const char* what = first.size() > 1 && first[0] == '-' ? "option" : "command";
    std::fprintf(stderr, "kivo-cli: unknown %s '%s' (try 'kivo-cli --help')\n", what,
                 first.c_str());
    return 2;
}
