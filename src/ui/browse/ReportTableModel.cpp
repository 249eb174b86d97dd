/*
 * Table model that reads a ReportTable on demand. Row and column counts come from the table. Icon
 * columns give only pictures; text columns give the cell text as display and tooltip. Header
 * titles come from one of two fixed lists chosen by the table's layout, unless setHeaderData has
 * set one. beginAppend and endAppend wrap rows added to the list.
 */
#include "ui/browse/ReportTableModel.h"

#include "ui/QtText.h"
#include "ui/browse/BrowsePictures.h"

namespace rr::ui {

using browse::ReportTable;

namespace {
// One title per column of the normal layout; the three icon columns have none.
const char* const kHeaders[ReportTable::kColumns] = {
    "", "", "", "Name", "Format", "Status", "Published", "reportNr", "orderNr", "converted", "Pagecount"};
// The search layout has its own, longer column set.
const char* const kSearchHeaders[ReportTable::kSearchColumns] = {
    "",          "",      "",         "Folder",  "Report",    "Description", "Section",
    "Published", "Title", "reportNr", "orderNr", "converted", "Pagecount",   "orientation"};
// section must be below the chosen list's length; headerData checks it against
// table_.columnCount() first.
const char* header(const ReportTable& t, int section) {
    return t.layout() == ReportTable::Layout::Search ? kSearchHeaders[section] : kHeaders[section];
}
} // namespace

ReportTableModel::ReportTableModel(const ReportTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

void ReportTableModel::beginAppend(std::size_t first, std::size_t count) {
    // A count of 0 starts no insertion, because first + count - 1 would name a row before first;
    // endAppend then closes nothing.
    appending_ = count > 0;
    // first 10 and count 5 announce rows 10 to 14.
    if (appending_) beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void ReportTableModel::endAppend() {
    if (appending_) endInsertRows();
    appending_ = false;
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.rowCount());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.columnCount();
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= table_.rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Icon columns, up to ColViewer, give no text.
        if (col <= ReportTable::ColViewer) return {};
        return fromUtf8(table_.cell(row, col));
    case Qt::DecorationRole:
        if (col == ReportTable::ColPdf) return BrowsePictures::imgPDF();
        // The spreadsheet icon shows only on rows whose converted field is "Y"; the PDF and viewer
        // icons show on every row.
        if (col == ReportTable::ColSpreadsheet && table_.row(row).converted == "Y")
            return BrowsePictures::imgCSV();
        if (col == ReportTable::ColViewer) return BrowsePictures::imgShowNormal();
        return {};
    case Qt::TextAlignmentRole:
        // The page count column is right-aligned and every other column left-aligned.
        if (col == table_.pageCountColumn()) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= table_.columnCount()) return {};
    if (role == Qt::DisplayRole) {
        // A title set through setHeaderData wins; a null string means none was set for that
        // section.
        if (section < titles_.size() && !titles_[section].isNull()) return titles_[section];
        return QString::fromLatin1(header(table_, section));
    }
    if (role == Qt::TextAlignmentRole && section == table_.pageCountColumn())
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool ReportTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                     int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= table_.columnCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // titles_ is padded with null strings up to section, so other sections keep their fixed
    // titles.
    while (titles_.size() <= section)
        titles_.append(QString());
    titles_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace rr::ui
