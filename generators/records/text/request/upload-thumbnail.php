<?php
				Thumbnail::create($name, getThumbnailSpecs({{TABLE}}, {{FIELD}}, '{{VIEW}}'));
