'<img src="thumbnail.php?i=' . urlencode({{FILE}}) . '&t={{PARENT}}&f={{FIELD}}&v=dv" class="img-thumbnail">'
