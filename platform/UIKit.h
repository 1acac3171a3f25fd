// The platform stand-in's UI toolkit in one include.
#pragma once

#include "platform/Device.h"
#include "platform/Geometry.h"
#include "platform/PopupPresenter.h"
#include "platform/ProgressHUD.h"
#include "platform/ScreenFactory.h"
#include "platform/SideMenuContainer.h"
#include "platform/UIApplication.h"
#include "platform/UIColor.h"
#include "platform/UIControls.h"
#include "platform/UITableView.h"
#include "platform/UIView.h"
#include "platform/UIViewController.h"
