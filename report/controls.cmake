# Rich-text areas and lines.
target_sources(report PRIVATE
  richtext.cpp richtext.h
  shape.cpp shape.h
)
