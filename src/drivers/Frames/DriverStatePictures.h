#pragma once

class QPixmap;

// The state pictures of the driver list: the plain set (16 pixels wide) and,
// with "Show Prealloc Jobs", the set that shows allocated and preallocated
// work side by side (32 wide). Indexes as GetImageIndexFromDriver gives them.
const QPixmap &DriverStatePicture(bool withPrealloc, int index);
