/*
 * Simulates the pull; refreshing is already on when the action runs, so a handler may call
 * endRefreshing at once.
 */
#include "platform/ui/UIRefreshControl.h"

void UIRefreshControl::simulatePull() {
    refreshing_ = true;
    sendActionsForControlEvents(UIControlEventValueChanged);
}
