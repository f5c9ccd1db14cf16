(strlen({{FILE}}) > 0 ? '<a href="' . {{URL}} . '" data-lightbox="{{TABLE}}_dv">' . {{THUMB}} . '</a>' : {{PLACEHOLDER}})
