#include "app/StatusPrinter.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef RR_HAVE_SYSTEMD
#include <systemd/sd-journal.h>
#endif

#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Text.h"

namespace rr::app {

bool stderrIsJournal() {
    // systemd sets JOURNAL_STREAM to "device:inode" of the stream it connected; a program that
    // redirected its standard error elsewhere keeps the variable but not the stream.
    const char* v = std::getenv("JOURNAL_STREAM");
    if (!v || !*v) return false;
    unsigned long long dev = 0, ino = 0;
    if (std::sscanf(v, "%llu:%llu", &dev, &ino) != 2) return false;
    struct stat st {};
    if (fstat(2, &st) != 0) return false;
    return static_cast<unsigned long long>(st.st_dev) == dev &&
           static_cast<unsigned long long>(st.st_ino) == ino;
}

void printStatusLine(std::string_view line, LinePriority priority) {
    // Status lines quote server text (user ids, addresses): control characters are shown, never
    // sent to the terminal.
    const std::string shown = escapeControls(line);
#ifdef RR_HAVE_SYSTEMD
    static const bool journal = stderrIsJournal();
    if (journal) {
        sd_journal_send("MESSAGE=%s", shown.c_str(), "PRIORITY=%i", static_cast<int>(priority),
                        "SYSLOG_IDENTIFIER=riroridi", nullptr);
        return;
    }
#else
    (void)priority;
#endif
    const std::string stamp = formatDateTime(toLocal(SystemClock::instance().now()));
    std::fprintf(stderr, "%s riroridi: %s\n", stamp.c_str(), shown.c_str());
    std::fflush(stderr);
}

} // namespace rr::app
