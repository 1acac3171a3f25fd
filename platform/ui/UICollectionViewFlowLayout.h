/*
 * Holds the settings a collection view falls back on when its delegate gives no item size or
 * section inset.
 */
#pragma once

#include "platform/core/Geometry.h"

enum UICollectionViewScrollDirection { UICollectionViewScrollDirectionVertical,
                                       UICollectionViewScrollDirectionHorizontal };

// The flow layout's values (no geometry is computed).
class UICollectionViewFlowLayout {
public:
    CGSize itemSize{50, 50};
    CGSize estimatedItemSize;
    CGFloat minimumLineSpacing = 10;
    CGFloat minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset;
    CGSize headerReferenceSize;
    CGSize footerReferenceSize;
    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirectionVertical;
    // Recomputes nothing; the counter only shows how often this was called.
    void invalidateLayout() { ++invalidations; }
    int invalidations = 0;
};
