(strlen({{FILE}}) > 0 ? '<img src="' . {{URL}} . '" class="img-responsive img-thumbnail" style="max-width:100%; height:auto;">&nbsp;' : {{PLACEHOLDER}})
