#pragma once

#include <QList>
#include <QString>

// One custom property the generated app receives. Keys need not be unique and
// may be empty.
struct TCustomInfo
{
    QString key;
    QString value;
};

using TCustomInfoList = QList<TCustomInfo>;

// The custom key/value properties of a magazine, in insertion order.
class TCustomContent
{
public:
    // Appends a copy of the pair.
    void Add(const TCustomInfo &custom) { fCustomList.append(custom); }
    void Clear() { fCustomList.clear(); }
    int Count() const { return int(fCustomList.size()); }
    // Copies the pair at index into custom and returns true; an index outside
    // the list leaves custom as it was and returns false.
    bool getCustom(int index, TCustomInfo &custom) const;
    const TCustomInfoList &customList() const { return fCustomList; }

private:
    TCustomInfoList fCustomList;
};
