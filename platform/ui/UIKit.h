// The platform stand-in's UI toolkit in one include.
#pragma once

#include "platform/ui/Device.h"
#include "platform/core/Geometry.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "platform/core/UIColor.h"
#include "platform/ui/UIControls.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
