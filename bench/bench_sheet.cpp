// The workbook for the spreadsheet program: 100 000 rows of 10 columns from the task CSV to .xlsx
// (reading the CSV and the definitions, numbers with implied decimals, widths, titles), next to a
// bare libxlsxwriter loop that writes the same cells, already typed, in constant-memory mode.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "SideBySide.h"
#include "sheet/ExcelExport.h"
#include "sheet/NumberText.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;
// Types and decimals of the ten columns: numbers, texts that widen, a date, other text.
constexpr char kTypes[kColumns] = {'N', 'A', 'D', 'N', 'C', 'X', 'N', 'A', 'N', 'A'};
constexpr int kDecimals[kColumns] = {2, 0, 0, 0, 0, 0, 2, 0, 3, 0};

struct Fixture {
    std::filesystem::path dir;
    std::filesystem::path csv, def;
    std::vector<std::vector<std::variant<double, std::string>>> cells; // the same cells, typed

    Fixture() {
        std::string t = (std::filesystem::temp_directory_path() / "rr-bench-sheet-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        dir = t;
        csv = dir / "task.csv";
        def = dir / "task.def";
        std::string d = "010";
        for (int c = 0; c < kColumns; ++c) {
            const std::string title = "Column " + std::to_string(c + 1);
            d += std::string(1, kTypes[c]) + std::to_string(kDecimals[c]) + "010" +
                 std::to_string(title.size()) + title;
        }
        std::ofstream(def) << d << "\n";
        std::ofstream out(csv, std::ios::binary);
        cells.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            std::vector<std::variant<double, std::string>> row;
            std::string line;
            for (int c = 0; c < kColumns; ++c) {
                std::string field;
                switch (kTypes[c]) {
                case 'N':
                    field = std::to_string((r * 37 + c * 1001) % 1000000) + (kDecimals[c] ? ",50" : "");
                    break;
                case 'D':
                    field = "24.04.2024";
                    break;
                default:
                    field = "Text " + std::to_string(r % 977) + " kunde";
                    break;
                }
                line += (c ? ";" : "") + field;
                if (kTypes[c] == 'N')
                    row.emplace_back(*rr::sheet::readImpliedNumber(field, kDecimals[c]));
                else
                    row.emplace_back(field);
            }
            out << line << "\n";
            cells.push_back(std::move(row));
        }
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

class Look final : public rr::sheet::ExportLook {
public:
    bool titlesShown() const override { return true; }
    bool titlesBold() const override { return true; }
    rr::Color titleColor() const override { return rr::rgb(192, 192, 192); }
};

void BM_ExportToExcel(benchmark::State& state) {
    Fixture& f = fixture();
    const Look look;
    for (auto _ : state) {
        rr::sheet::ExcelExport e;
        if (!e.write("task", f.csv, f.def, f.dir / "export.xlsx", look, f.dir))
            state.SkipWithError(e.problem.c_str());
        benchmark::DoNotOptimize(e.rowsWritten);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows * kColumns);
}
BENCHMARK(BM_ExportToExcel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareLibxlsxwriter(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string out = (f.dir / "bare.xlsx").string();
    std::string tmp = f.dir.string();
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmp.data();
        lxw_workbook* wb = workbook_new_opt(out.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "task");
        lxw_format* number = workbook_add_format(wb);
        format_set_num_format(number, "0.00");
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const auto& v = f.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                if (const double* d = std::get_if<double>(&v))
                    worksheet_write_number(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), *d,
                                           number);
                else
                    worksheet_write_string(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                           std::get<std::string>(v).c_str(), nullptr);
            }
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("workbook_close failed");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows * kColumns);
}
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

RR_BENCH_MAIN({{"BM_ExportToExcel", "BM_BareLibxlsxwriter"}})
