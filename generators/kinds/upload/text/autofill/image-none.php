'<img src="thumbnail.php?i=&t={{PARENT}}&f={{FIELD}}&v=dv" class="img-thumbnail">'
