<?php
	/**
	 * Alias for Thumbnail::create(): creates a thumbnail of an image, saved in the same folder as the
	 * source image under the same name with the suffix $specs['identifier']
	 *
	 * @param string $img  path of the image file
	 * @param array $specs  thumbnail specifications as returned by getThumbnailSpecs()
	 * @return bool  true on success, false on failure
	 */
	function createThumbnail($img, $specs) {
		return Thumbnail::create($img, $specs);
	}
