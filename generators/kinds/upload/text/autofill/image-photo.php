'<img src="photo.gif" class="img-thumbnail">'
