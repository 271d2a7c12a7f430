// What tests reach of the platform layer: virtual time, injected input,
// scripted answers to message boxes and file dialogs, pixels of the desktop.
#pragma once
#include "platform/core/clock.h"
#include "platform/testing/kernel_testing.h"
#include "platform/testing/window_testing.h"
#include "platform/testing/gdi_testing.h"
#include "platform/testing/dialog_testing.h"
#include "platform/testing/sound_testing.h"
#include "platform/testing/ddraw_testing.h"
#include "platform/testing/d3d8_testing.h"
#include "platform/testing/resource_testing.h"
#include "platform/testing/dialog_answerer.h"
