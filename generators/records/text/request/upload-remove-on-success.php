<?php
			'removeOnSuccess' => true,
