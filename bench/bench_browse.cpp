// Browsing large archives: a folder answer of 100 000 folders in chunks, read by the folder trees
// and built into the tree model the page shows, next to a bare parse of the same bytes into the
// folder table; a report list of 50 000 reports read into the grid's model and sorted by its
// "Published" column, next to the bare parse of its chunks. The features run as in the program
// (the answers go to their handlers, the page's models reset around every change); only the
// connection and the windows are left out.
#include <benchmark/benchmark.h>

#include <QModelIndex>

#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "browse/FolderAnswer.h"
#include "browse/FolderTrees.h"
#include "browse/ReportListAnswer.h"
#include "browse/ReportLists.h"
#include "common/Clock.h"
#include "core/FeatureContext.h"
#include "net/ServerValues.h"
#include "session/Session.h"
#include "support/BrowseChunks.h"
#include "ui/browse/FolderTreeModel.h"
#include "ui/browse/ReportTableModel.h"

namespace {

using namespace rr;

// What the features need of the client core, doing nothing.
struct QuietSender : net::CommandSender {
    void sendTcpData(std::string_view, std::string_view) override {}
};
struct QuietSettings : SettingsStore {
    std::string readSetting(std::string_view, int) override { return {}; }
    void writeSetting(std::string_view, int, std::string_view) override {}
    void removeSetting(std::string_view, int) override {}
};
struct QuietHost : core::Host {
    bool isOnline() const override { return true; }
    bool mainConnected() const override { return true; }
    void announceLoggedIn() override {}
    void announceLoggedOff() override {}
    void terminateClient() override {}
    void restartClient(const std::string&) override {}
    void exceptLog(std::string_view) override {}
    void status(std::string_view) override {}
    void notice(std::string_view) override {}
};
struct OneUser : session::SessionState {
    const std::string& loggedInUser() const override { return user; }
    const std::string& companyNr() const override { return company; }
    const std::string& companyName() const override { return company; }
    bool isMaster() const override { return false; }
    bool passiveMode() const override { return false; }
    std::string usedCompany() const override { return company; }
    void subscribe(std::function<void(session::SessionEvent)>) override {}
    std::string user = "DEMO", company = "001";
};

// The client core's side of a feature, for the benchmarks.
struct Core {
    QuietSender sender;
    QuietSettings settings;
    QuietHost host;
    core::Folders folders;
    net::ServerValues values;
    core::FeatureContext context{sender, SystemClock::instance(), settings, folders, values, host, 1};
    OneUser session;
};

// The page's side: the models reset around every change, as the page does.
struct TreePage : browse::FolderTreeView {
    explicit TreePage(const browse::FolderTree& tree) : model(tree) {}
    void treeAboutToChange() override { model.beginChange(); }
    void treeChanged() override { model.endChange(); }
    void setNodeExpanded(int, bool) override {}
    void setCurrentNode(int) override {}
    void setReportName(std::string_view) override {}
    void setOrientation(std::string_view) override {}
    ui::FolderTreeModel model;
};
struct ListPage : browse::ReportListView {
    explicit ListPage(const browse::ReportTable& table) : model(table) {}
    void listAboutToReset() override { model.beginReset(); }
    void listReset() override { model.endReset(); }
    void rowsAboutToBeAppended(std::size_t first, std::size_t count) override {
        model.beginAppend(first, count);
    }
    void rowsAppended() override { model.endAppend(); }
    void setGridEnabled(bool) override {}
    void setInfoEnabled(bool) override {}
    ui::ReportTableModel model;
};

// 100 000 folders of one company in groups of 500, in chunks of at most 999 records and 60 000
// bytes, as the simulator sends them: "S", "N" ..., then an empty "E".
const std::vector<std::string>& folderChunks() {
    static const std::vector<std::string> chunks = [] {
        std::vector<std::string> out;
        std::vector<test::FolderRec> batch;
        std::size_t bytes = 0;
        const auto flush = [&](bool first) {
            out.push_back(first ? test::folderStart('F', batch) : test::folderChunk('N', 'F', batch));
            batch.clear();
            bytes = 0;
        };
        for (int i = 0; i < 100000; ++i) {
            test::FolderRec r{i % 99999 + 1,
                              "Gruppe " + std::to_string(i / 500 + 1),
                              "G" + std::to_string(i),
                              "Generert mappe " + std::to_string(i + 1),
                              i % 7,
                              "001",
                              i % 3 ? "P" : "L",
                              {}};
            const std::size_t size = test::folderRecord(r, false).size();
            if (!batch.empty() && (batch.size() == 999 || bytes + size > 60000)) flush(out.empty());
            batch.push_back(r);
            bytes += size;
        }
        flush(out.empty());
        out.push_back(test::folderChunk('E', 'F', {}));
        return out;
    }();
    return chunks;
}

// 50 000 reports, one every 17 minutes back from May 2024 in a shuffled order.
const std::vector<std::string>& reportChunks() {
    static const std::vector<std::string> chunks = [] {
        std::vector<std::string> out;
        std::vector<test::ReportRec> batch;
        std::size_t bytes = 0;
        for (int i = 0; i < 50000; ++i) {
            const std::int64_t k = (static_cast<std::int64_t>(i) * 7919) % 50000;
            test::ReportRec r{test::digits(i + 1, 10),
                              test::digits(1000000 + i, 10),
                              "Daglig salg " + std::to_string(k),
                              1714600000 - k * 1020,
                              i % 4 ? "N" : "Y",
                              1 + i % 400};
            const std::size_t size = test::reportRecord(r).size();
            if (!batch.empty() && (batch.size() == 999 || bytes + size > 60000)) {
                out.push_back(test::reportChunk(out.empty() ? 'S' : 'N', batch));
                batch.clear();
                bytes = 0;
            }
            batch.push_back(r);
            bytes += size;
        }
        out.push_back(test::reportChunk(out.empty() ? 'S' : 'N', batch));
        out.push_back(test::infoChunk(12, 'M', 3, 'M', 1, 'Y', 50000, 50000, 0));
        return out;
    }();
    return chunks;
}

std::int64_t bytesOf(const std::vector<std::string>& chunks) {
    std::int64_t n = 0;
    for (const auto& c : chunks)
        n += static_cast<std::int64_t>(c.size());
    return n;
}

// The chunks read into the folder table only.
void BM_FolderAnswer_BareParse(benchmark::State& state) {
    const auto& chunks = folderChunks();
    for (auto _ : state) {
        browse::FolderAnswer answer;
        for (const auto& c : chunks)
            benchmark::DoNotOptimize(answer.read(c));
        benchmark::DoNotOptimize(answer.table().folderCount());
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(chunks));
    state.counters["chunks"] = static_cast<double>(chunks.size());
}
BENCHMARK(BM_FolderAnswer_BareParse)->Unit(benchmark::kMillisecond);

// The folder trees' handler for every chunk; the last one builds the tree and resets the model,
// which the view then asks for its top level.
void BM_FolderAnswer_ToTreeModel(benchmark::State& state) {
    const auto& chunks = folderChunks();
    Core core;
    browse::ReportLists lists(core.context, core.session);
    browse::FolderTrees trees(core.context, core.session, lists);
    TreePage page(trees.tree(browse::ListPage::Folder));
    trees.setView(browse::ListPage::Folder, &page);
    for (auto _ : state) {
        for (const auto& c : chunks)
            trees.fillTvReportFolders(c);
        const int top = page.model.rowCount();
        const QModelIndex first = page.model.index(0, 0);
        benchmark::DoNotOptimize(page.model.rowCount(first));
        benchmark::DoNotOptimize(top);
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(chunks));
    state.counters["nodes"] = static_cast<double>(trees.tree(browse::ListPage::Folder).nodeCount());
}
BENCHMARK(BM_FolderAnswer_ToTreeModel)->Unit(benchmark::kMillisecond);

// The report chunks read into a table only.
void BM_ReportList_BareParse(benchmark::State& state) {
    const auto& chunks = reportChunks();
    for (auto _ : state) {
        browse::ReportTable table;
        for (std::size_t i = 0; i + 1 < chunks.size(); ++i)
            benchmark::DoNotOptimize(browse::ReportListAnswer::readReports(chunks[i], table));
        table.publish();
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(chunks));
}
BENCHMARK(BM_ReportList_BareParse)->Unit(benchmark::kMillisecond);

// The report lists' handler for every chunk into the grid's model, then a click on "Published".
void BM_ReportList_ToSortedModel(benchmark::State& state) {
    const auto& chunks = reportChunks();
    Core core;
    browse::ReportLists lists(core.context, core.session);
    ListPage page(lists.table(browse::ListPage::Folder));
    lists.setView(browse::ListPage::Folder, &page);
    for (auto _ : state) {
        for (const auto& c : chunks)
            lists.fillSgReports(c);
        lists.sortByColumn(browse::ListPage::Folder, browse::ReportTable::kPublishedColumn);
        benchmark::DoNotOptimize(page.model.index(0, browse::ReportTable::ColPublished).data());
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(chunks));
    state.counters["rows"] = static_cast<double>(lists.table(browse::ListPage::Folder).rowCount());
}
BENCHMARK(BM_ReportList_ToSortedModel)->Unit(benchmark::kMillisecond);

} // namespace

RR_BENCH_MAIN({{"BM_FolderAnswer_ToTreeModel", "BM_FolderAnswer_BareParse"},
               {"BM_ReportList_ToSortedModel", "BM_ReportList_BareParse"}})
