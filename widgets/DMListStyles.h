#pragma once

#include "widgets/DMListItemStyle.h"
#include "widgets/DMListStyle.h"

class DMAssetArchive;

/** A frameless list over a transparent backdrop, rows 20 high, default scroll bar. */
DMListStyle makeDefaultListStyle();

/** Dark rows with centred light text in the archive's regular face at 13.5, no icon. */
DMListItemStyle makeListItemStyle (DMAssetArchive* archive);
