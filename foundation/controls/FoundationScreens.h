// The nib-made cells and screens of the foundation layer, registered with
// the screen factory: "ImageCollectionViewCell" (a view nib),
// "ShowImageViewController", "ShowBigPhotoView" and
// "ShowBigImageViewController". The application's start-up and the tests
// call this once; calling it again changes nothing.
#pragma once

void registerFoundationScreens();
