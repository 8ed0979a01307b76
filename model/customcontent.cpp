/*
 * Copies one custom pair by index, checking bounds.
 */
#include "model/customcontent.h"

bool TCustomContent::getCustom(int index, TCustomInfo &custom) const
{
    if (index < 0 || index >= Count())
        return false;
    custom = fCustomList.at(index);
    return true;
}
