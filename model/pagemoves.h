#pragma once

#include <QList>

// One step of a reorder: the entry at `from` is taken out and put back at `to`.
struct TPageStep
{
    int from = 0;
    int to = 0;
    bool operator==(const TPageStep &other) const { return from == other.from && to == other.to; }
};
using TPageSteps = QList<TPageStep>;

// Decides how the selected pages of a list move: one place up or down, to
// the first or last place, or to where they were dropped. The list applies
// the steps; the selection, kept in the order the user made it, follows the
// moved pages. Selected pages keep their order and the gaps between them.
class TPageMoves
{
public:
    TPageMoves(int count, const QList<int> &selected);

    TPageSteps MoveUp();
    TPageSteps MoveDown();
    TPageSteps MoveFirst();
    TPageSteps MoveLast();
    // The selected pages, in page order, go together before the entry at
    // `row` (or after the last entry when `row` is the count).
    TPageSteps DropAt(int row);

    // The selected rows after the steps, in the order they were selected.
    const QList<int> &selected() const { return fSelected; }

    // Applies the steps to any list with the same entries.
    template <typename T> static void Apply(QList<T> &list, const TPageSteps &steps)
    {
        for (const TPageStep &step : steps)
            list.move(step.from, step.to);
    }
    // The steps that take the list back to where it was before `steps`.
    static TPageSteps Inverse(const TPageSteps &steps);

private:
    void Step(TPageSteps &steps, int from, int to);
    bool isSelected(int row) const { return fSelected.contains(row); }

    int fCount;
    QList<int> fSelected;
};
