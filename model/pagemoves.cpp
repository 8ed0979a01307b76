#include "model/pagemoves.h"

#include <algorithm>
#include <functional>

TPageMoves::TPageMoves(int count, const QList<int> &selected) : fCount(count)
{
    for (int row : selected)
        if (row >= 0 && row < count && !fSelected.contains(row))
            fSelected << row;
}

void TPageMoves::Step(TPageSteps &steps, int from, int to)
{
    if (from == to)
        return;
    steps.append({from, to});
    // Rows between the two ends shift by one towards `from`.
    for (int &row : fSelected) {
        if (row == from)
            row = to;
        else if (from < to && row > from && row <= to)
            --row;
        else if (from > to && row >= to && row < from)
            ++row;
    }
}

TPageSteps TPageMoves::MoveUp()
{
    TPageSteps steps;
    QList<int> rows = fSelected;
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        // A selected neighbour that could not move blocks this one too, so
        // the selected pages never change order among themselves.
        if (row > 0 && !isSelected(row - 1))
            Step(steps, row, row - 1);
    }
    return steps;
}

TPageSteps TPageMoves::MoveDown()
{
    TPageSteps steps;
    QList<int> rows = fSelected;
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        if (row < fCount - 1 && !isSelected(row + 1))
            Step(steps, row, row + 1);
    }
    return steps;
}

TPageSteps TPageMoves::MoveFirst()
{
    TPageSteps steps;
    while (!fSelected.isEmpty() && *std::min_element(fSelected.begin(), fSelected.end()) > 0)
        steps += MoveUp();
    return steps;
}

TPageSteps TPageMoves::MoveLast()
{
    TPageSteps steps;
    while (!fSelected.isEmpty() &&
           *std::max_element(fSelected.begin(), fSelected.end()) < fCount - 1)
        steps += MoveDown();
    return steps;
}

TPageSteps TPageMoves::DropAt(int row)
{
    TPageSteps steps;
    if (fSelected.isEmpty())
        return steps;
    row = std::clamp(row, 0, fCount);
    QList<int> rows = fSelected;
    std::sort(rows.begin(), rows.end());
    // The order wanted: unselected pages with the selected block put in
    // where the unselected pages before the drop place end.
    QList<int> wanted;
    for (int i = 0; i < fCount; ++i)
        if (!rows.contains(i))
            wanted << i;
    int target = row;
    for (int selected : rows)
        if (selected < row)
            --target;
    for (int i = 0; i < rows.size(); ++i)
        wanted.insert(target + i, rows.at(i));
    // Fills the places from the top, each a plain move upwards that leaves
    // the places already filled alone.
    QList<int> current;
    for (int i = 0; i < fCount; ++i)
        current << i;
    for (int i = 0; i < fCount; ++i) {
        const int from = int(current.indexOf(wanted.at(i)));
        if (from != i) {
            Step(steps, from, i);
            current.move(from, i);
        }
    }
    return steps;
}

TPageSteps TPageMoves::Inverse(const TPageSteps &steps)
{
    TPageSteps inverse;
    for (auto it = steps.crbegin(); it != steps.crend(); ++it)
        inverse.append({it->to, it->from});
    return inverse;
}
