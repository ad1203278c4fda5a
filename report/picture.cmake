# JPEG pictures (libjpeg) and the report picture control.
target_sources(report PRIVATE
  jpegpicture.cpp jpegpicture.h
  qrimage.cpp qrimage.h
)
