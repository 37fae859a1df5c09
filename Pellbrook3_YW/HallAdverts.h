// HallAdverts: the two advert files of the game-server halls, read as the
// hall writes them into its chat.
//
// "hall1\urllist.ini" holds welcome lines: sections "0" (every server, its
// "{sortid}" becoming the site's sort id), the game's name id and the
// server id, each with "Count" and "aditem0" ... . "hall\urllist.ini" holds
// the signed advert entries: "[count]" "Count" and sections "setting0" ...
// with "spacetime" (seconds), "sortid" (30000: every site) and "text" (one
// %s taking the signed query).
//
// Both files come from the site's web service: every count is bounded, a
// missing key is skipped, a text is cut at TEXT_BYTES without splitting a
// character, and a sort id that is not a decimal number matches no site.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mfc/CString.h"

class HallAdverts {
public:
    enum {
        TEXT_BYTES = 255,
        // Lines read per welcome section.
        MAX_WELCOME_LINES = 50,
        // Advert entries read (only 0 to 20 have a handled timer).
        MAX_ADVERT_ENTRIES = 32,
        // The sort id of an entry every site shows.
        EVERY_SITE = 30000,
    };

    struct Entry {
        int index = 0;
        int spacetime = 0;  // seconds; 0 or less arms no timer
        CString text;       // never empty
    };

    // The welcome lines of `file`: section "0" with "{sortid}" replaced by
    // `sortId`, then the game's section, then the server's; each section is
    // read once (a server numbered like its game adds nothing). Empty when
    // no section has a line.
    static std::vector<CString> WelcomeLines(const char *file, int sortId, int nameId, int serverId);
    // The entries of `file` below its count for the site `sortId`: sort id
    // EVERY_SITE or `sortId`, with a text.
    static std::vector<Entry> Entries(const char *file, int sortId);

    // `text` with its first "%s" replaced by `query`; every other byte (a
    // second %s, %n, %d, a lone %) stays as written.
    static CString FillText(std::string_view text, std::string_view query);
    // Every `from` in `text` replaced by `to`, scanning whole characters.
    static std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
    // A decimal number, optionally signed, and nothing else.
    static bool ParseNumber(std::string_view text, long &value);
    // Month, day, hour, minute and second of the local time now, two digits each.
    static std::string DateTimeNow();

private:
    // The value of (section, key), cut at TEXT_BYTES; false when missing or empty.
    static bool ReadText(const char *file, const char *section, const char *key, std::string &out);
    static int ReadCount(const char *file, const char *section, int max);
};
