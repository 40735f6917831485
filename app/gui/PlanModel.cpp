/*
 * Presents a shared, read-only plan as a two-column table and turns edits and pastes into signals
 * instead of changing it. Cell texts, marks and tooltips are worked out from the plan whenever a
 * view asks. Whether a row is edited or editable is asked of two functions set from outside, so
 * their owner has to call editedChanged() when the first one's answers change.
 */
#include "PlanModel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace vuvavir {

// A line feed (0x0A) becomes U+240A. One character replaces one, so positions in the result match
// those in the original, which wrappedToWidth() relies on.
QString withControlPictures(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
    return text;
}

QString wrappedToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (QString rest : text.split(u'\n')) {
        while (metrics.horizontalAdvance(withControlPictures(rest)) > width && rest.size() > 1) {
            // The longest start that fits, cut after its last space or slash when it has one.
            qsizetype fits = 1;
            // A binary search: `fits` is a length known to fit, or 1, and `high` is the longest
            // still possible. Rounding the middle up makes `fits` grow when only two lengths are
            // left; rounded down, the loop would not end.
            for (qsizetype high = rest.size() - 1; fits < high;) {
                const qsizetype mid = (fits + high + 1) / 2;
                if (metrics.horizontalAdvance(withControlPictures(rest.left(mid))) <= width)
                    fits = mid;
                else
                    high = mid - 1;
            }
            qsizetype cut = fits;
            // With 20 characters fitting, a space or slash is looked for from the 20th back to the
            // 11th, so no line is cut shorter than half of what fits.
            for (qsizetype i = fits; i > fits / 2; --i)
                if (rest[i - 1] == u' ' || rest[i - 1] == u'/') {
                    cut = i;
                    break;
                }
            lines.append(rest.left(cut));
            rest = rest.mid(cut);
        }
        lines.append(rest);
    }
    return lines.join(u'\n');
}

PlanModel::PlanModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void PlanModel::setPlan(std::shared_ptr<const Plan> plan)
{
    // An empty plan is kept as null, so a plan that is held has at least one row.
    if (plan && plan->pairs.empty())
        plan = nullptr;
    const int before = rowCount();
    const int after = plan ? int(plan->pairs.size()) : 0;
    // Rows before and the same number after mean that both plans are non-null, so both folders can
    // be compared.
    if (before > 0 && before == after && plan_->folderPath == plan->folderPath) {
        // The same rows with other names: views keep their current row, selection and scroll.
        plan_ = std::move(plan);
        emit dataChanged(index(0, OldName), index(after - 1, NewName));
        return;
    }
    beginResetModel();
    plan_ = std::move(plan);
    endResetModel();
}

const PlannedPair* PlanModel::pairAt(int row) const
{
    if (!plan_ || row < 0 || row >= int(plan_->pairs.size()))
        return nullptr;
    return &plan_->pairs[size_t(row)];
}

void PlanModel::editedChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, OldName), index(rowCount() - 1, NewName), { EditedRole });
}

bool PlanModel::isEdited(int row) const
{
    // Calling an empty std::function throws, so its presence is tested first.
    return isEdited_ && pairAt(row) && isEdited_(size_t(row));
}

QString PlanModel::pairLines(const std::vector<int>& rows) const
{
    QByteArray text;
    for (const int row : rows)
        if (const PlannedPair* p = pairAt(row))
            appendPairLine(text, p->oldName, p->newName, appendNameText);
    return QString::fromUtf8(text);
}

QString PlanModel::lineOf(int row) const
{
    QString line = pairLines({ row });
    // A row out of range gives an empty text, which chop() leaves empty.
    line.chop(1);
    return line;
}

void PlanModel::pasteNames(int row, const QStringList& names)
{
    if (pairAt(row) && !names.isEmpty())
        emit namesPasted(row, names);
}

int PlanModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !plan_ ? 0 : int(plan_->pairs.size());
}

int PlanModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QString PlanModel::toolTipOf(int row) const
{
    // The row has to be in range, as the pair is used without a null test; data() has checked it.
    const PlannedPair* p = pairAt(row);
    const bool skipped = p->fate == PlannedPair::Fate::Skip;
    const bool edited = isEdited(row);
    if (!skipped && !edited)
        return QString();
    // Converted before the other lines are added: their line feeds have to stay line breaks.
    QString tip = withControlPictures(lineOf(row));
    if (skipped)
        tip += u'\n' + tr("Not renamed: %1").arg(p->reason);
    if (edited)
        tip += u'\n' + tr("Edited, not saved");
    int width = toolTipWidth_;
    if (width <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        width = (screen ? screen->availableGeometry().width() : 1024) * 8 / 10;
    }
    return wrappedToWidth(tip, QFontMetrics(QToolTip::font()), width);
}

QVariant PlanModel::data(const QModelIndex& index, int role) const
{
    const PlannedPair* p = index.isValid() ? pairAt(index.row()) : nullptr;
    if (!p)
        return QVariant();
    const bool skipped = p->fate == PlannedPair::Fate::Skip;
    switch (role) {
    case Qt::DisplayRole:
        return withControlPictures(index.column() == OldName ? p->oldText() : p->newText());
    // The editor gets the real characters; given the pictures, it would send them back as part of
    // the name.
    case Qt::EditRole:
        return index.column() == OldName ? p->oldText() : p->newText();
    case Qt::ToolTipRole:
        return toolTipOf(index.row());
    case Qt::AccessibleDescriptionRole:
    case ReasonRole:
        return skipped ? p->reason : QString();
    case MarkRole:
        return skipped;
    case EditedRole:
        return isEdited(index.row());
    default:
        return QVariant();
    }
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == OldName ? tr("Name") : tr("New Name");
}

Qt::ItemFlags PlanModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == NewName
        && (!isEditable_ || isEditable_(size_t(index.row()))))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PlanModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const PlannedPair* p = index.isValid() ? pairAt(index.row()) : nullptr;
    if (!p || index.column() != NewName || role != Qt::EditRole)
        return false;
    const QString name = value.toString();
    // An unchanged name counts as accepted but sends no edit. The pair is not read after the
    // signal, during which a receiver may replace the plan.
    if (name != p->newText())
        emit newNameEdited(index.row(), name);
    return true;
}

} // namespace vuvavir
